# The note on a high-DPI screen under Wine: the prefix's display scale (LogPixels) set before
# the start makes the window show each of the note's pixels as a block of s x s screen pixels,
# s = DPI / 96 rounded half up. Its size and place, its pixels against the stand-in's, the
# see-through mask colour, the drag and the buttons, and the system's news of a DPI change.
# Every case leaves the prefix at 96 DPI again and the pointer where it found it, as the other
# files expect, also when it fails.

# dpi  scale  x y width height: centred on the 1024 x 768 screen
DPI_CASES=(
    "96 1 400 256 224 256"
    "144 2 288 128 448 512"
    "192 2 288 128 448 512"
    "288 3 176 0 672 768"
)

dpi_row() {  # DPI: sets SCALE X Y W H of its row
    local row d
    for row in "${DPI_CASES[@]}"; do
        read -r d SCALE X Y W H <<<"$row"
        [ "$d" = "$1" ] && return 0
    done
    fail "no row for $1 DPI"
}

# The pointer's place, "X Y".
pointer_place() {
    timeout 5 xdotool getmouselocation 2>/dev/null | sed -E 's/x:([-0-9]+) y:([-0-9]+).*/\1 \2/'
}

# The first call of every case: when it ends, after its programs, the prefix is at 96 DPI
# again and the pointer where it was.
leave_as_found() {
    POINTER_WAS=$(pointer_place)
    trap 'e2e_sweep "$E2E_CASE_DIR"; write_dpi 96; move_pointer $POINTER_WAS' EXIT
}

at_dpi() {  # DPI: for the rest of the case
    write_dpi "$1" || fail "could not set LogPixels to $1"
    dpi_row "$1"
}

# The picture taken at every s-th pixel across and down, from the top-left one: what the note
# drew, when every block is one colour.
every_nth_pixel() {  # IN SCALE OUT
    perl -e 'local $/; open(my $f, "<", $ARGV[0]) or die; binmode $f; my $d = <$f>;
        $d =~ s/\AP6\s+(\d+)\s+(\d+)\s+255\s//s or die "not a PPM\n";
        my ($w, $h, $s) = ($1, $2, $ARGV[1]); my $o = "";
        for (my $y = 0; $y < $h; $y += $s) {
            for (my $x = 0; $x < $w; $x += $s) { $o .= substr($d, ($y * $w + $x) * 3, 3) }
        }
        binmode STDOUT; printf "P6\n%d %d\n255\n%s", $w / $s, $h / $s, $o' "$1" "$2" >"$3"
}

enlarged() {  # IN SCALE OUT: each pixel as a block of SCALE x SCALE
    convert "$1" -sample "$((224 * $2))x$((256 * $2))" -depth 8 "ppm:$3"
}

window_rect() {  # the note's window as Windows says, "X Y W H"
    window_info "$VINTU_CLASS" && echo "$WIN_X $WIN_Y $WIN_W $WIN_H"
}

expect_blocks_of_one_colour() {  # SHOT SCALE
    every_nth_pixel "$1" "$2" "$E2E_CASE_DIR/corners.ppm"
    enlarged "$E2E_CASE_DIR/corners.ppm" "$2" "$E2E_CASE_DIR/blocks.ppm"
    expect_same_pixels "$1" "$E2E_CASE_DIR/blocks.ppm" "every $2 x $2 block one colour"
}

test_the_window_opens_centred_at_the_scale_of_the_dpi() {
    leave_as_found
    local row dpi
    for row in "${DPI_CASES[@]}"; do
        read -r dpi _ <<<"$row"
        at_dpi "$dpi"
        start_vintu "$(appdata_dir "data$dpi")"
        wait_window_info "$VINTU_CLASS" || fail "no window at $dpi DPI"
        expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$X $Y $W $H" "place and size at $dpi DPI"
        stop_program
        wait_windows_gone "$VINTU_CLASS"
    done
}

# A typed page at each scale, taken at every s-th pixel, is the stand-in's page of the same
# session on all 224 x 256 pixels; the data file is the stand-in's too.
test_a_typed_page_is_the_stand_in_page_enlarged() {
    leave_as_found
    local dpi data sim
    for dpi in 144 192 288; do
        at_dpi "$dpi"
        data=$(appdata_dir "data$dpi")
        sim=$(appdata_dir "sim$dpi")
        "$E2E_NATIVE/vintu-script" --appdata "$sim" --dpi "$dpi" \
            --screen "$E2E_CASE_DIR/expected.ppm" "$SCENARIOS/note_pages.txt" ||
            fail "vintu-script failed"
        enlarged "$E2E_CASE_DIR/expected.ppm" "$SCALE" "$E2E_CASE_DIR/expected_enlarged.ppm"
        start_note "$data"
        expect_eq "$WIN_W $WIN_H" "$W $H" "size at $dpi DPI"
        play_script "$SCENARIOS/note_pages.txt"
        wait_until 3 window_shows "$E2E_CASE_DIR/expected_enlarged.ppm"
        window_info "$VINTU_CLASS" || fail "the window is gone"
        screenshot_window "$E2E_CASE_DIR/shown$dpi.ppm" || fail "no screenshot"
        expect_blocks_of_one_colour "$E2E_CASE_DIR/shown$dpi.ppm" "$SCALE"
        every_nth_pixel "$E2E_CASE_DIR/shown$dpi.ppm" "$SCALE" "$E2E_CASE_DIR/reduced$dpi.ppm"
        expect_same_pixels "$E2E_CASE_DIR/reduced$dpi.ppm" "$E2E_CASE_DIR/expected.ppm" \
            "the page at $dpi DPI"
        end_note
        cmp -s "$data/$DATA_FILE_NAME" "$sim/$DATA_FILE_NAME" || fail "the data files differ at $dpi DPI"
    done
}

# Cells in the mask colour show the desktop through all of their s x s pixels; colours one bit
# away from it show as they are.
test_mask_cells_show_the_desktop_through_every_pixel_of_their_blocks() {
    leave_as_found
    local dpi
    "$E2E_NATIVE/vintu-pattern" mask 16 "$E2E_CASE_DIR/rendered.ppm" || fail "vintu-pattern failed"
    cp "$E2E_CASE_DIR/rendered.ppm" "$E2E_CASE_DIR/behind.ppm"
    mogrify -fill "#$DESKTOP_COLOUR" -opaque '#FF00FF' "$E2E_CASE_DIR/behind.ppm"
    for dpi in 192 288; do
        at_dpi "$dpi"
        enlarged "$E2E_CASE_DIR/behind.ppm" "$SCALE" "$E2E_CASE_DIR/expected$dpi.ppm"
        start_program "$(appdata_dir data)" "$E2E_HELPERS/pattern.exe" mask 16
        wait_window_info "$VINTU_CLASS" || fail "no window at $dpi DPI"
        wait_until 5 window_shows "$E2E_CASE_DIR/expected$dpi.ppm"
        screenshot_window "$E2E_CASE_DIR/shown$dpi.ppm"
        expect_same_pixels "$E2E_CASE_DIR/shown$dpi.ppm" "$E2E_CASE_DIR/expected$dpi.ppm" \
            "the mask picture at $dpi DPI"
        stop_program
        wait_windows_gone "$VINTU_CLASS"
    done
}

# The drag's steps are screen pixels: the window moves exactly as far as the pointer, and the
# header keeps the new place, where the next start opens.
test_a_left_drag_at_scale_2_moves_the_window_with_the_pointer() {
    leave_as_found
    at_dpi 192
    expect_drag_kept "$X $Y $W $H" 300 400
}

# Clicks where only the enlarged window lies (outside the 224 x 256 pixels at its top left).
test_right_click_toggles_on_top_and_middle_click_quits_at_scale_2() {
    leave_as_found
    at_dpi 192
    start_note "$(appdata_dir data)"
    local cx=$((X + 400)) cy=$((Y + 450)) expected
    for expected in 1 0; do
        right_click_reopens "$cx" "$cy" "$expected"
        expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$X $Y $W $H" "place and size after the reopen"
    done
    wait_window vintu || fail "no window titled vintu"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    click middle "$cx" "$cy"
    wait_exit 2 || fail "still running 2 s after the middle click"
    expect_eq "$E2E_EXIT" 0 "exit code"
}

# WM_DPICHANGED, sent as the system sends it: the window takes scale 2 at the suggested place
# (100, 50) and shows the same picture enlarged. The change goes out once the window is shown
# where it opens (the window manager may otherwise undo it as it places the new window), and
# the pattern program says when it sent it and where its window was before and after.
test_a_dpi_change_takes_the_new_scale_at_the_suggested_place() {
    leave_as_found
    "$E2E_NATIVE/vintu-pattern" dpi 16 "$E2E_CASE_DIR/rendered.ppm" || fail "vintu-pattern failed"
    enlarged "$E2E_CASE_DIR/rendered.ppm" 2 "$E2E_CASE_DIR/expected.ppm"
    local data report
    data=$(appdata_dir data)
    start_program "$data" "$E2E_HELPERS/pattern.exe" dpi 16
    expect_soon 5 "$CENTRE_X $CENTRE_Y $WINDOW_WIDTH $WINDOW_HEIGHT" "place and size at the start" \
        window_rect
    window_info "$VINTU_CLASS" || fail "the window is gone"
    wait_until 5 window_shows "$E2E_CASE_DIR/rendered.ppm" || fail "the window does not show"
    touch "$data/dpi_go"
    wait_until 10 test -s "$data/dpi_change.txt" || fail "the pattern program sent no DPI change"
    report=$(tr -d '\r' <"$data/dpi_change.txt")
    expect_soon 5 "100 50 448 512" "place and size after the change (the program saw: $report)" \
        window_rect
    window_info "$VINTU_CLASS" || fail "the window is gone"
    wait_until 3 window_shows "$E2E_CASE_DIR/expected.ppm"
    screenshot_window "$E2E_CASE_DIR/shown.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shown.ppm" "$E2E_CASE_DIR/expected.ppm" "the picture"
}
