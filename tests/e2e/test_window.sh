# The note's window under Wine: its shape and place, its pixels against the stand-in's, the
# see-through mask colour, the topmost band, a reopen, and the end with Esc.
#
# The pattern program (pattern.cpp) draws through the display layer on the real window;
# build/native/vintu-pattern draws the same on the stand-in and writes what it rendered.

# Centred on the 1024 x 768 screen: the window's place and the ring of desktop around it.
CENTRE="$CENTRE_X $CENTRE_Y 224 256"
RING_X=399 RING_Y=255 RING_W=226 RING_H=258
RING_PIXELS=$((RING_W * RING_H - 224 * 256))

stand_in_picture() {  # MODE FLAGS FILE: the stand-in's rendering of the pattern
    "$E2E_NATIVE/vintu-pattern" "$1" "$2" "$3" || fail "vintu-pattern $1 $2 failed"
}

# MODE FLAGS [EXPECTED]: the pattern program, its window up and showing EXPECTED; without it,
# after some refresh cycles (a picture that a window shows before it is drawn tells nothing)
start_pattern() {
    start_program "$(appdata_dir data)" "$E2E_HELPERS/pattern.exe" "$1" "$2"
    wait_window_info "$VINTU_CLASS" || fail "no window of class $VINTU_CLASS"
    if [ -n "${3:-}" ]; then wait_until 5 window_shows "$3"; else give_time; fi
}

ring_desktop_pixels() {  # how many pixels of the ring around the centred window show the desktop
    screenshot_rect $RING_X $RING_Y $RING_W $RING_H "$E2E_CASE_DIR/ring.ppm"
    count_colour "$E2E_CASE_DIR/ring.ppm" "$DESKTOP_COLOUR"
}

foreign_pixels() {  # how many pixels of the window show a colour the note does not use
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    ppm_pixels "$E2E_CASE_DIR/shot.ppm" | grep -c -v -i -E '^(dddd88|220099|ffff66)$'
}

# WHAT PICTURE: waits until the window shows the picture; where WHAT names the window that was
# in front already (anything but "other"), nothing changes, and the change that must not come is
# given its time.
wait_for_picture() {
    if [ "$1" = other ]; then wait_until 3 window_shows "$2"; else give_time; fi
}

see_through() {  # IN OUT [BEHIND]: the picture as shown over the desktop or colour BEHIND
    cp "$1" "$2"
    mogrify -fill "#${3:-$DESKTOP_COLOUR}" -opaque '#FF00FF' "$2"
}

test_vintu_opens_centred_without_frame() {
    start_vintu "$(appdata_dir data)"
    wait_window_info "$VINTU_CLASS" || fail "no window of class $VINTU_CLASS"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$CENTRE" "place and size"
    expect_eq "$WIN_COUNT $WIN_TOPMOST" "1 0" "windows and topmost"
    expect_soon 3 "$RING_PIXELS" "desktop around the window" ring_desktop_pixels
}

# Right after its start the note shows blank paper, or the help page with its status row and
# caret; never a frame, a black pixel or a colour the note does not use. Its margin (columns
# 1, 2, 27, 28 and row 16) is paper in any case.
test_vintu_shows_paper() {
    start_vintu "$(appdata_dir data)"
    wait_window_info "$VINTU_CLASS" || fail "no window of class $VINTU_CLASS"
    expect_soon 3 0 "pixels in colours the note does not use" foreign_pixels
    local margin=$E2E_CASE_DIR/margin.ppm paper=$E2E_CASE_DIR/paper.ppm
    solid_ppm 16 256 dddd88 "$paper"
    screenshot_rect "$WIN_X" "$WIN_Y" 16 256 "$margin"
    expect_same_pixels "$margin" "$paper" "left margin"
    screenshot_rect $((WIN_X + 208)) "$WIN_Y" 16 256 "$margin"
    expect_same_pixels "$margin" "$paper" "right margin"
    solid_ppm 224 16 dddd88 "$paper"
    screenshot_rect "$WIN_X" $((WIN_Y + 240)) 224 16 "$margin"
    expect_same_pixels "$margin" "$paper" "bottom row"
}

# The paper shows as soon as the window does, also while the file is backed up before its page
# can be shown: the window once stayed black until then. The note's backup copy is held under
# way, its window on the screen, and the window must show paper before the copy goes on.
test_the_paper_shows_while_the_file_is_backed_up() {
    local data
    data=$(appdata_dir data)
    printf 'the first page\n' >"$E2E_CASE_DIR/page.txt"
    "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/page.txt" "$data/$DATA_FILE_NAME" >/dev/null 2>&1 ||
        fail "no data file"
    start_vintu_with_backup_held "$data"
    wait_window vintu || fail "the window was never on the screen during the backup"
    expect_soon 10 $((224 * 256)) "paper pixels during the backup" paper_pixels
    [ -e "$data/_vintu_.bak.new" ] && [ ! -e "$data/_vintu_.bak" ] ||
        fail "the backup was over before the paper showed"
    kill_held_note
}

paper_pixels() {  # of the window where it opens, now
    screenshot_rect "$CENTRE_X" "$CENTRE_Y" 224 256 "$E2E_CASE_DIR/during.ppm" &&
        count_colour "$E2E_CASE_DIR/during.ppm" dddd88
}

# The note's window sequence (open with flags 16, the 28 x 16 grid, ink on paper, 16 lines of
# 28 blanks) leaves every pixel of the window paper.
test_window_sequence_paints_every_pixel_paper() {
    solid_ppm 224 256 dddd88 "$E2E_CASE_DIR/paper.ppm"
    start_pattern paper 16 "$E2E_CASE_DIR/paper.ppm"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$CENTRE" "place and size"
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    expect_eq "$(count_colour "$E2E_CASE_DIR/shot.ppm" dddd88)" $((224 * 256)) "paper pixels"
}

test_window_shows_the_stand_in_pixels() {
    stand_in_picture chars 16 "$E2E_CASE_DIR/expected.ppm"
    start_pattern chars 16 "$E2E_CASE_DIR/expected.ppm"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$CENTRE" "place and size"
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shot.ppm" "$E2E_CASE_DIR/expected.ppm" "pattern"
}

# Cells and glyph pixels in 0xFF00FF, whatever their top byte, show the desktop; colours one
# bit away from it show as they are.
test_mask_colour_is_see_through() {
    stand_in_picture mask 16 "$E2E_CASE_DIR/rendered.ppm"
    see_through "$E2E_CASE_DIR/rendered.ppm" "$E2E_CASE_DIR/expected.ppm"
    start_pattern mask 16 "$E2E_CASE_DIR/expected.ppm"
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shot.ppm" "$E2E_CASE_DIR/expected.ppm" "mask picture"
    local holes
    holes=$(count_colour "$E2E_CASE_DIR/shot.ppm" "$DESKTOP_COLOUR")
    [ "$holes" -gt 0 ] || fail "nothing of the desktop shows through"
}

# Where the mask picture over another window is clicked (window pixels), and what shows then:
# a click on a see-through pixel goes to the window behind, which comes to the front; any other
# click leaves the mask picture in front, the other window's paper showing through it.
# x y  shown
CLICK_CASES=(
    "28 120 other"
    "124 120 mask"
    "100 200 mask"
)

test_clicks_on_see_through_pixels_go_behind() {
    local row x y shown
    stand_in_picture mask 16 "$E2E_CASE_DIR/rendered.ppm"
    see_through "$E2E_CASE_DIR/rendered.ppm" "$E2E_CASE_DIR/mask.ppm" dddd88
    solid_ppm 224 256 dddd88 "$E2E_CASE_DIR/other.ppm"
    for row in "${CLICK_CASES[@]}"; do
        read -r x y shown <<<"$row"
        start_program "$(appdata_dir data)" "$E2E_HELPERS/bare_window.exe" 16
        local other=$E2E_WINPID
        wait_window bare_window || fail "no other window"
        start_pattern mask 16 "$E2E_CASE_DIR/mask.ppm"
        wait_window pattern || fail "no window titled pattern"
        focus_window "$E2E_WID" || fail "the window takes no focus"
        click left $((WIN_X + x)) $((WIN_Y + y))
        wait_for_picture "$shown" "$E2E_CASE_DIR/$shown.ppm"
        screenshot_window "$E2E_CASE_DIR/shot.$x.$y.ppm"
        expect_same_pixels "$E2E_CASE_DIR/shot.$x.$y.ppm" "$E2E_CASE_DIR/$shown.ppm" \
            "after a click at $x, $y"
        stop_program
        stop_program "$other"
        wait_windows_gone "$VINTU_CLASS" "$BARE_CLASS"
    done
}

# flags topmost  what shows after another window at the same place is activated
STACKING_CASES=(
    "16 0 other"
    "48 1 pattern"
)

test_flags_48_keep_the_window_on_top() {
    local row flags topmost shown
    stand_in_picture chars 16 "$E2E_CASE_DIR/pattern.ppm"
    solid_ppm 224 256 dddd88 "$E2E_CASE_DIR/other.ppm"
    for row in "${STACKING_CASES[@]}"; do
        read -r flags topmost shown <<<"$row"
        start_pattern chars "$flags" "$E2E_CASE_DIR/pattern.ppm"
        local pattern=$E2E_WINPID
        expect_eq "$WIN_TOPMOST" "$topmost" "topmost with flags $flags"
        start_program "$(appdata_dir data)" "$E2E_HELPERS/bare_window.exe" 16
        wait_window bare_window || fail "no other window"
        focus_window "$E2E_WID" || fail "the other window takes no focus"
        window_info "$VINTU_CLASS" || fail "the window is gone"
        wait_for_picture "$shown" "$E2E_CASE_DIR/$shown.ppm"
        screenshot_window "$E2E_CASE_DIR/shot.$flags.ppm"
        expect_same_pixels "$E2E_CASE_DIR/shot.$flags.ppm" "$E2E_CASE_DIR/$shown.ppm" \
            "with flags $flags, after the other window is activated"
        stop_program
        stop_program "$pattern"
        wait_windows_gone "$VINTU_CLASS" "$BARE_CLASS"
    done
}

test_second_open_leaves_one_blank_centred_window() {
    stand_in_picture reopen 16 "$E2E_CASE_DIR/expected.ppm"
    start_pattern reopen 16   # blank, as the first window is before it is drawn
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$CENTRE" "place and size"
    expect_eq "$WIN_COUNT" 1 "windows"
    screenshot_window "$E2E_CASE_DIR/shot.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shot.ppm" "$E2E_CASE_DIR/expected.ppm" "the new window"
    expect_eq "$(count_colour "$E2E_CASE_DIR/shot.ppm" 000000)" $((224 * 256)) "blank pixels"
}

# The title is the program file's name up to its last ".", whatever the length of its path; the
# path was once read into 127 characters, so a longer one cut into the name.
# path_length  title
TITLE_CASES=(
    "126 vintu"
    "130 vintu"
    "131 vintu"
    "160 vintu"
)

VINTU_FILE=vintu.exe

# A copy of vintu.exe whose Windows path has LENGTH characters, in a folder of padding
# between the case folder and "\vintu.exe"; prints its Linux path.
copy_with_path_length() {  # LENGTH
    local base
    base=$(winpath "$E2E_CASE_DIR")
    local pad=$(($1 - ${#base} - 1 - ${#VINTU_FILE} - 1))
    [ "$pad" -ge 1 ] || fail "the case folder's path is too long for $1"
    local dir
    dir=$E2E_CASE_DIR/$(printf 'p%.0s' $(seq "$pad"))
    mkdir -p "$dir"
    cp "$E2E_WIN/vintu.exe" "$dir/$VINTU_FILE"
    printf '%s\n' "$dir/$VINTU_FILE"
}
test_title_is_the_program_name_whatever_the_path() {
    local row length title exe
    for row in "${TITLE_CASES[@]}"; do
        read -r length title <<<"$row"
        exe=$(copy_with_path_length "$length")
        local path
        path=$(winpath "$exe")
        expect_eq "${#path}" "$length" "path length"
        start_program "$(appdata_dir "data$length")" "$exe"
        wait_window "$title" 5 || fail "no window titled $title for a path of $length"
        stop_program
        wait_windows_gone "$VINTU_CLASS"
    done
}

window_icon() {  # WID: the icons the X window carries, as xprop draws them; "" for none
    timeout 5 xprop -id "$1" _NET_WM_ICON 2>/dev/null | grep -v 'not found'
}

# The note's window shows the program's own icon, which main hands to the window layer; the
# pattern program, on the same window layer without an icon of its own, shows the system's.
test_the_note_shows_its_own_icon() {
    start_note "$(appdata_dir data)"
    local own default
    own=$(window_icon "$E2E_WID")
    start_pattern paper 16
    wait_window pattern || fail "no window titled pattern"
    default=$(window_icon "$E2E_WID")
    [ -n "$default" ] || fail "the pattern window carries no icon"
    [[ $own == *"Icon (32 x 32)"* ]] || fail "the note carries no icon of 32 x 32"
    [ "$own" != "$default" ] || fail "the note shows the system's icon, not its own"
}

test_escape_ends_vintu_with_exit_code_0() {
    start_vintu "$(appdata_dir data)"
    wait_window vintu || fail "no window titled vintu"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    press_escape
    wait_exit 5 || fail "still running 5 s after Esc"
    expect_eq "$E2E_EXIT" 0 "exit code"
    window_info "$VINTU_CLASS" && fail "a window is left"
    return 0
}
