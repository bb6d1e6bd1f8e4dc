# The note pad under Wine with real keys: the help page of a fresh profile, typing and paging
# into the data file, Esc and the restart, the stacking keys and a second instance.

STATUS_COLOUR=ffff66

header_text() {  # FILE: the numbers of the header record
    record_numbers "$1" 0
}

# The help page's caret: row 14, column 23, the 21st byte of page 1's line 13.
HELP_CARET=$(($(page_line 1 13) + 20))

# What the stand-in shows for the data file in FOLDER after SCRIPT: its own copy of the folder,
# so the file under test stays as it is.
sim_screen() {  # FOLDER SCRIPT OUT.ppm
    local copy=$E2E_CASE_DIR/sim.$RANDOM
    mkdir -p "$copy"
    [ -f "$1/$DATA_FILE_NAME" ] && cp "$1/$DATA_FILE_NAME" "$copy/"
    "$E2E_NATIVE/vintu-script" --appdata "$copy" --screen "$3" "$2" || fail "vintu-script $2 failed"
}

window_shot() {  # OUT.ppm: the note's window as the display shows it
    window_info "$VINTU_CLASS" || fail "the window is gone"
    screenshot_window "$1" || fail "no screenshot"
}

test_fresh_profile_shows_the_help_page_and_a_file_of_384_bytes() {
    local data
    data=$(appdata_dir data)
    : >"$E2E_CASE_DIR/empty.txt"
    sim_screen "$data" "$E2E_CASE_DIR/empty.txt" "$E2E_CASE_DIR/expected.ppm"
    start_note "$data"
    expect_eq "$(file_size "$data/$DATA_FILE_NAME")" 384 "file size after the first passes"
    expect_eq "$(header_text "$data/$DATA_FILE_NAME")" "$CENTRE_X $CENTRE_Y 1" "header"
    expect_eq "$(tail -c +$(($(page_line 1 1) + 1)) "$data/$DATA_FILE_NAME" | head -c 24)" \
        "Vintu v1.06 Notitieblok." "page 1's first line"
    window_shot "$E2E_CASE_DIR/shown.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shown.ppm" "$E2E_CASE_DIR/expected.ppm" "help page"
    end_note
}

test_typing_reaches_the_file_and_page_down_adds_360_bytes() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys x
    expect_soon 2 78 "typed byte in the file" file_bytes "$data/$DATA_FILE_NAME" "$HELP_CARET" 1
    keys Next
    expect_soon 2 744 "file size after Page Down" file_size "$data/$DATA_FILE_NAME"
    end_note
    expect_eq "$(header_text "$data/$DATA_FILE_NAME")" "$CENTRE_X $CENTRE_Y 16" "header after Esc"
}

# An idle note waits for input without a timer: a key after a long wait still wakes it, and is
# shown and saved as at once after the start.
test_an_idle_note_types_a_key_sent_after_five_seconds() {
    local data
    data=$(appdata_dir data)
    printf 'x\n' >"$E2E_CASE_DIR/keys.txt"
    sim_screen "$data" "$E2E_CASE_DIR/keys.txt" "$E2E_CASE_DIR/typed.ppm"
    start_note "$data"
    sleep 5
    keys x
    expect_soon 2 78 "typed byte in the file" file_bytes "$data/$DATA_FILE_NAME" "$HELP_CARET" 1
    wait_until 3 window_shows "$E2E_CASE_DIR/typed.ppm" || fail "the typed x is not shown"
    end_note
}

test_a_restart_shows_the_same_page_with_the_caret_on_the_same_cell() {
    local data
    data=$(appdata_dir data)
    printf '%s\n' Next a b c Down Down >"$E2E_CASE_DIR/keys.txt"
    sim_screen "$data" "$E2E_CASE_DIR/keys.txt" "$E2E_CASE_DIR/typed.ppm"
    start_note "$data"
    keys Next a b c Down Down
    wait_until 3 window_shows "$E2E_CASE_DIR/typed.ppm"
    window_shot "$E2E_CASE_DIR/before.ppm"
    end_note
    printf 'idle 1\n' >"$E2E_CASE_DIR/idle.txt"
    sim_screen "$data" "$E2E_CASE_DIR/idle.txt" "$E2E_CASE_DIR/expected.ppm"
    start_note "$data"
    expect_eq "$WIN_X $WIN_Y" "$CENTRE_X $CENTRE_Y" "place after the restart"
    window_shot "$E2E_CASE_DIR/shown.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shown.ppm" "$E2E_CASE_DIR/before.ppm" \
        "page 2 as it was before Esc"
    expect_same_pixels "$E2E_CASE_DIR/shown.ppm" "$E2E_CASE_DIR/expected.ppm" "page 2 after the restart"
    end_note
}

status_stars() {  # SHOT: how many pixels of the status colour the cells (2, 1) and (27, 1) hold
    local a b
    convert "$1" -crop 8x16+8+0 +repage "ppm:$E2E_CASE_DIR/star2.ppm"
    convert "$1" -crop 8x16+208+0 +repage "ppm:$E2E_CASE_DIR/star27.ppm"
    a=$(count_colour "$E2E_CASE_DIR/star2.ppm" "$STATUS_COLOUR")
    b=$(count_colour "$E2E_CASE_DIR/star27.ppm" "$STATUS_COLOUR")
    echo "$((a > 0)) $((b > 0))"
}

stacking_shown() {  # the topmost flag and the stars of the window as it shows now
    window_shot "$E2E_CASE_DIR/now.ppm"
    echo "$WIN_TOPMOST $(status_stars "$E2E_CASE_DIR/now.ppm")"
}

test_f3_reopens_on_top_with_stars_and_f2_goes_back() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys F3
    wait_window vintu || fail "no window after F3"
    focus_window "$E2E_WID" || fail "the reopened window takes no focus"
    wait_until 3 output_is "1 1 1" stacking_shown
    window_shot "$E2E_CASE_DIR/on_top.ppm"
    expect_eq "$WIN_TOPMOST" 1 "topmost after F3"
    expect_eq "$WIN_X $WIN_Y" "$CENTRE_X $CENTRE_Y" "place after F3"
    expect_eq "$(status_stars "$E2E_CASE_DIR/on_top.ppm")" "1 1" "stars in columns 2 and 27"
    keys F2
    wait_window vintu || fail "no window after F2"
    focus_window "$E2E_WID" || fail "the reopened window takes no focus"
    wait_until 3 output_is "0 0 0" stacking_shown
    give_time   # for stars that must not come
    window_shot "$E2E_CASE_DIR/ordinary.ppm"
    expect_eq "$WIN_TOPMOST" 0 "topmost after F2"
    expect_eq "$(status_stars "$E2E_CASE_DIR/ordinary.ppm")" "0 0" "stars after F2"
    end_note
}

# One note per data file: a second start brings the first to the front and ends, writing nothing.
test_a_second_instance_leaves_the_first_running_and_the_file_unchanged() {
    local data first before
    data=$(appdata_dir data)
    start_note "$data"
    first=$E2E_PID
    keys Next q
    wait_until 2 output_is 71 file_bytes "$data/$DATA_FILE_NAME" "$(page_line 2 1)" 1
    before=$(md5sum <"$data/$DATA_FILE_NAME")
    start_vintu "$data"
    wait_exit 5 || fail "the second instance still runs"
    expect_eq "$E2E_EXIT" 0 "exit code of the second instance"
    kill -0 "$first" 2>/dev/null || fail "the first instance ended"
    window_info "$VINTU_CLASS" || fail "the first window is gone"
    expect_eq "$WIN_COUNT" 1 "windows of the note"
    expect_eq "$(md5sum <"$data/$DATA_FILE_NAME")" "$before" "data file"
    E2E_PID=$first
    focus_window "$E2E_WID" || fail "the first window takes no focus"
    end_note
}

# One scenario, two players: the real window under Wine and the stand-in must end with the same
# screen and, after Esc, the same data file byte for byte.
test_a_scenario_leaves_the_screen_and_the_file_of_the_stand_in() {
    local data sim
    data=$(appdata_dir data)
    sim=$(appdata_dir sim)
    "$E2E_NATIVE/vintu-script" --appdata "$sim" --screen "$E2E_CASE_DIR/expected.ppm" \
        "$SCENARIOS/note_pages.txt" || fail "vintu-script failed"
    start_note "$data"
    play_script "$SCENARIOS/note_pages.txt"
    wait_until 3 window_shows "$E2E_CASE_DIR/expected.ppm"
    window_shot "$E2E_CASE_DIR/shown.ppm"
    expect_same_pixels "$E2E_CASE_DIR/shown.ppm" "$E2E_CASE_DIR/expected.ppm" "screen"
    end_note
    cmp -s "$data/$DATA_FILE_NAME" "$sim/$DATA_FILE_NAME" || fail "the data files differ"
}

