#!/usr/bin/env bash
# Packs the release: ZIP holding one folder, named as the zip without "-win64.zip" (vintu-1.06),
# with vintu.exe, vintu-notes.exe, README.txt (the users' README, docs/README.txt), NOTICE and
# LICENSE.txt, the three texts with Windows line ends; and ZIP.sha256 beside it. Unzipped, the files stay
# together in that folder. The same inputs give the same bytes: every entry has the time of the
# last commit, the same mode and a fixed place in the archive, and no extra fields.
# Usage: tools/make_dist.sh WIN_BUILD_TREE ZIP
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
win=$1
zip_path=$(realpath -m "$2")
files=(vintu.exe vintu-notes.exe README.txt NOTICE LICENSE.txt)

folder=$(basename "$zip_path" .zip)
folder=${folder%-win64}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top=$stage/$folder
mkdir "$top"
cp "$win/vintu.exe" "$win/vintu-notes.exe" "$top/"
for text in NOTICE LICENSE.txt; do sed 's/\r*$/\r/' "$root/$text" >"$top/$text"; done
sed 's/\r*$/\r/' "$root/docs/README.txt" >"$top/README.txt"
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
entries=("$folder/")
for f in "${files[@]}"; do
    chmod 0644 "$top/$f"
    TZ=UTC touch -d "@$stamp" "$top/$f"
    entries+=("$folder/$f")
done
chmod 0755 "$top"
TZ=UTC touch -d "@$stamp" "$top"
mkdir -p "$(dirname "$zip_path")"
rm -f "$zip_path"
(cd "$stage" && TZ=UTC zip -q -X -9 "$zip_path" "${entries[@]}")
(cd "$(dirname "$zip_path")" && sha256sum "$(basename "$zip_path")" >"$(basename "$zip_path").sha256")
echo "$zip_path"
