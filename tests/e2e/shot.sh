# The README's screenshot: the note on a fresh profile, showing its help page, as the display
# shows it (see-through pixels show the desktop). Sourced by tests/e2e/shot (./dev shot) and by
# the end-to-end case that checks the committed picture; needs lib.sh and a running display.

SHOT_PNG=docs/vintu.png   # in the source tree

make_shot() {  # OUT.png: a fresh profile's note, its window as a PNG without a time in it
    local data=$E2E_CASE_DIR/shot_profile
    rm -rf "$data" && mkdir -p "$data"
    start_note "$data"
    sleep 0.3
    screenshot_window "$E2E_CASE_DIR/shot.ppm" || fail "no screenshot"
    end_note
    convert "$E2E_CASE_DIR/shot.ppm" -strip -define png:exclude-chunks=date,time "PNG24:$1"
}
