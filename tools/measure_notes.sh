#!/usr/bin/env bash
# vintu-notes on large files beside iconv on the same bytes: the time and the peak memory
# (/usr/bin/time -v) of export and check on a file of 1,000,000 pages (360 MB) and on a sparse
# file of 3 GiB, and of iconv -f CP437 -t UTF-8 as the yardstick.
# Usage: tools/measure_notes.sh [NOTES=build/native/vintu-notes]   (needs about 1.3 GB of disk)
set -euo pipefail

notes=$(realpath "${1:-build/native/vintu-notes}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A text of 1,000 pages, imported and repeated 1,000 times behind one header.
for k in $(seq 1000); do
    printf 'Notitie %s: melk, kaas\nen kaas voor ma \xc3\xa9\xc3\xa9n\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n\f\n' "$k"
done >"$work/pages.txt"
"$notes" import "$work/pages.txt" "$work/chunk.dat" >/dev/null 2>&1
head -c 24 "$work/chunk.dat" >"$work/pages.dat"
tail -c +25 "$work/chunk.dat" >"$work/chunk.pages"
for _ in $(seq 1000); do cat "$work/chunk.pages"; done >>"$work/pages.dat"
truncate -s 3G "$work/sparse.dat"

measure() {  # WHAT COMMAND...: one line "WHAT: S s, M MB"
    local what=$1 log=$work/time.log
    shift
    /usr/bin/time -v "$@" >/dev/null 2>"$log" || true
    local seconds kb
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
    printf "%-28s %7.2f s %8.1f MB\n" "$what:" "$seconds" "$(awk "BEGIN { print $kb / 1024 }")"
}

for file in pages sparse; do
    echo "$file.dat, $(stat -c %s "$work/$file.dat") bytes"
    measure "  iconv -f CP437 -t UTF-8" iconv -f CP437 -t UTF-8 "$work/$file.dat"
    measure "  vintu-notes export" "$notes" export "$work/$file.dat"
    measure "  vintu-notes export -o" "$notes" export "$work/$file.dat" -o "$work/out.txt"
    measure "  vintu-notes check" "$notes" check "$work/$file.dat"
    rm -f "$work/out.txt"
done
