# What other programs type and quick hands press arrives as it was meant: characters sent as
# keys are characters alone, characters outside the system's code page keep themselves,
# Shift+Tab types nothing, a click or an Esc tap quicker than a pass still acts. Each case names
# the fault it guards.

PRINTABLE=$(printf '%s' ' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~')

unicode_keys() {  # WHAT [DELAY_MS]: SendInput's Unicode characters to the window in front
    timeout 60 wine "$E2E_HELPERS/unicode_keys.exe" "$@" >"$E2E_CASE_DIR/unicode_keys.out" 2>&1 ||
        fail "the Unicode keys were not sent: $(cat "$E2E_CASE_DIR/unicode_keys.out")"
}

window_facts() {  # where the note is, how many, topmost, and its state as another program sees it
    window_info "$VINTU_CLASS" || return 1
    printf '%s %s %s %s %s\n' "$WIN_X" "$WIN_Y" "$WIN_COUNT" "$WIN_TOPMOST" \
        "$(timeout 10 wine "$E2E_HELPERS/window_state.exe" "$VINTU_CLASS" 2>/dev/null | tr -d '\r')"
}

# The note read each such character's code as a scan code too: ';' was F1, '=' F3, 'H' Up,
# 'Q' Page Down, 'X' F12, so an auto-type put the help over page 1, made the note topmost and
# typed the rest elsewhere (also at 80 ms a key).
test_every_printable_character_sent_as_a_key_types_itself_and_nothing_else() {
    local data file delay before_page1 before_window
    for delay in 0 20; do
        data=$(appdata_dir "data$delay")
        file=$data/$DATA_FILE_NAME
        write_pages "$file" 2 2
        before_page1=$(file_bytes "$file" 24 360)
        start_note "$data"
        before_window=$(window_facts)
        unicode_keys ascii "$delay"
        expect_soon 10 "$PRINTABLE" "the characters on page 2" page_text "$file" 2 95
        give_time
        expect_eq "$(page_text "$file" 2 96)" "${PRINTABLE} " "page 2 after the characters"
        expect_eq "$(file_size "$file")" 744 "the file's size: no page added"
        expect_eq "$(file_bytes "$file" 24 360)" "$before_page1" "page 1"
        expect_eq "$(window_facts)" "$before_window" "the window's place, stacking and state"
        end_note
        expect_eq "$(record_numbers "$file" 0)" "$CENTRE_X $CENTRE_Y 16" "the page shown"
    done
}

# Typed characters came through the system's code page: │ and ☺ became '?', α became 'a'.
test_characters_outside_the_system_code_page_are_typed_as_themselves() {
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_blank_note "$data"
    start_note "$data"
    timeout 30 xdotool type --delay 60 'a│α°²é☺b'
    expect_soon 5 61b3e0f8fd820162 "the typed bytes" file_bytes "$file" 48 8
    printf 'x│α☺y' >"$E2E_CASE_DIR/sent.txt"
    unicode_keys "$(winpath "$E2E_CASE_DIR/sent.txt")"
    expect_soon 5 78b3e00179 "the bytes sent as keys" file_bytes "$file" 56 5
    end_note
}

# Shift+Tab gives 255 15 and its 9; once every queued key was kept, the 9 typed a tab.
test_shift_tab_leaves_the_page_as_it_was() {
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1 1 abcdefghij
    start_note "$data"
    with_modifiers shift Tab
    with_modifiers shift Tab
    keys x
    expect_soon 5 "xbcdefghij 1            " "the line after Shift+Tab and x" line_text "$file" 1 1
    end_note
}

# A right click or an Esc whose press and release both fell between two polls did nothing.
test_a_right_click_and_an_esc_pressed_and_released_at_once_act() {
    local data round topmost=1
    data=$(appdata_dir data)
    write_blank_note "$data"
    start_note "$data"
    for round in 1 2 3; do
        move_pointer $((WIN_X + 100)) $((WIN_Y + 100))
        timeout 5 xdotool click 3
        wait_until 5 output_is "1 $topmost" stacking || fail "right click $round of 3 did not act"
        topmost=$((1 - topmost))
        let_the_loop_start
    done
    stop_program
    for round in 1 2 3; do
        start_note "$data"
        timeout 5 xdotool key Escape
        wait_exit 5 || fail "Esc $round of 3 did not end the note"
        expect_eq "$E2E_EXIT" 0 "the exit code after Esc $round"
    done
}
