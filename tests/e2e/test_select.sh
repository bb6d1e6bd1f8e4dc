# Marks, copy and paste through the shared clipboard, dragging the window, the stacking toggle
# with the right button and the quit with the middle one, all on the real window under Wine.


test_shift_marks_copy_with_ctrl_insert_as_utf8() {
    local data
    data=$(appdata_dir data)
    printf 'earlier' >"$E2E_CASE_DIR/earlier.txt"
    offer_clipboard "$E2E_CASE_DIR/earlier.txt"
    start_note "$data"
    play_script "$SCENARIOS/select_help_word_shift.txt"
    expect_soon 3 "kopiëren" "clipboard" clipboard_text
    give_time   # for an end that must not come
    window_info "$VINTU_CLASS" || fail "the note ended after a copy that followed a Shift key"
    end_note
}

test_ctrl_copy_after_ctrl_marks_ends_and_keeps_the_text() {
    start_note "$(appdata_dir data)"
    play_script "$SCENARIOS/select_help_word_ctrl.txt"
    wait_exit 5 || fail "still running after the Ctrl copy"
    expect_eq "$E2E_EXIT" 0 "exit code"
    expect_eq "$(clipboard_text)" "kopiëren" "clipboard after the end"
}

# "ë" is 0x89 in code page 437; "€" has no byte there and lands as "?". The help page's caret
# stands on row 14, column 23: the 21st byte of page 1's line 13.
test_shift_insert_pastes_unicode_as_code_page_437() {
    local data at
    data=$(appdata_dir data)
    at=$(($(page_line 1 13) + 20))
    printf 'a\xc3\xab\xe2\x82\xacb' >"$E2E_CASE_DIR/offer.txt"
    start_note "$data"
    offer_clipboard "$E2E_CASE_DIR/offer.txt"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    play_script "$SCENARIOS/select_paste_shift_insert.txt"
    wait_until 3 output_is 61893f62 file_bytes "$data/$DATA_FILE_NAME" "$at" 4
    end_note
    expect_eq "$(file_bytes "$data/$DATA_FILE_NAME" "$at" 4)" "61893f62" "pasted bytes in the file"
}

test_left_drag_moves_the_window_and_the_next_start_opens_there() {
    expect_drag_kept "$CENTRE_X $CENTRE_Y 224 256" 100 100
}

test_right_click_switches_stacking_once_each_way() {
    start_note "$(appdata_dir data)"
    local expected
    for expected in 1 0; do
        right_click_reopens $((CENTRE_X + 100)) $((CENTRE_Y + 100)) "$expected"
        expect_eq "$WIN_X $WIN_Y" "$CENTRE_X $CENTRE_Y" "place after the reopen"
    done
    wait_window vintu || fail "no window titled vintu"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    end_note
}

test_middle_click_ends_at_once() {
    start_note "$(appdata_dir data)"
    click middle $((CENTRE_X + 100)) $((CENTRE_Y + 100))
    wait_exit 2 || fail "still running 2 s after the middle click"
    expect_eq "$E2E_EXIT" 0 "exit code"
}
