#!/usr/bin/env bash
# Packs the release: ZIP holding vintu.exe, vintu-notes.exe, README.txt (the users' README,
# docs/README.txt with Windows line ends), NOTICE and LICENSE.txt, and ZIP.sha256 beside it. The same inputs give the same bytes: every entry has the time of
# the last commit, the same mode and a fixed place in the archive, and no extra fields.
# Usage: tools/make_dist.sh WIN_BUILD_TREE ZIP
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
win=$1
zip_path=$(realpath -m "$2")
files=(vintu.exe vintu-notes.exe README.txt NOTICE LICENSE.txt)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$win/vintu.exe" "$win/vintu-notes.exe" "$stage/"
cp "$root/NOTICE" "$root/LICENSE.txt" "$stage/"
sed 's/\r*$/\r/' "$root/docs/README.txt" >"$stage/README.txt"
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
for f in "${files[@]}"; do
    chmod 0644 "$stage/$f"
    TZ=UTC touch -d "@$stamp" "$stage/$f"
done
mkdir -p "$(dirname "$zip_path")"
rm -f "$zip_path"
(cd "$stage" && TZ=UTC zip -q -X -9 "$zip_path" "${files[@]}")
(cd "$(dirname "$zip_path")" && sha256sum "$(basename "$zip_path")" >"$(basename "$zip_path").sha256")
echo "$zip_path"
