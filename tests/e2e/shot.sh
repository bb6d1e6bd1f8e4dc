# The README's screenshot: the note on a fresh profile, showing its help page, as the display
# shows it (see-through pixels show the desktop). Sourced by tests/e2e/shot (./dev shot) and by
# the end-to-end case that checks the committed picture; needs lib.sh and a running display.

SHOT_PNG=docs/vintu.png   # in the source tree

make_shot() {  # OUT.png: a fresh profile's note, its window as a PNG without a time in it
    local data=$E2E_CASE_DIR/shot_profile
    rm -rf "$data" && mkdir -p "$data"
    start_note "$data"
    # The help page is on the screen once the first pass has saved it; the picture is taken
    # when two in a row agree, so the window thread has shown it all.
    wait_until 5 output_is 384 file_size "$data/$DATA_FILE_NAME" || fail "no help page saved"
    screenshot_window "$E2E_CASE_DIR/shot.ppm" || fail "no screenshot"
    wait_until 5 shot_settled "$E2E_CASE_DIR/shot.ppm" || fail "the window does not settle"
    end_note
    convert "$E2E_CASE_DIR/shot.ppm" -strip -define png:exclude-chunks=date,time "PNG24:$1"
}

shot_settled() {  # SHOT: the window shows SHOT again; else SHOT becomes what it shows now
    screenshot_window "$1.next" || return 1
    [ "$(pixels_differ "$1.next" "$1")" = 0 ] && return 0
    mv "$1.next" "$1"
    return 1
}
