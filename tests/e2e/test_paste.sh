# Pastes from other programs and copies to them, through the clipboard Wine shares with X: a
# text of several lines keeps its lines, the page's pictures travel as real characters, and a
# clipboard owner that renders its text late (or never) holds the note at most a second.

NOTES=$E2E_WIN/vintu-notes.exe

export_page() {  # DATAFILE PAGE OUT: vintu-notes export of that page, as UTF-8 text
    timeout 60 wine "$NOTES" export "$(winpath "$1")" --page "$2" -o "$(winpath "$3")" \
        >/dev/null 2>&1 || fail "vintu-notes export failed"
}

line_starts() {  # FILE PAGE LINE HEX: that line record of the file begins with these bytes
    output_is "$4" file_bytes "$1" "$(page_line "$2" "$3")" $((${#4} / 2))
}

hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

# Three lines as an editor copies them, once with CR LF and once with LF: each paste on a page
# of its own, every line whole on its own line of the page.
test_lines_from_another_program_paste_line_by_line() {
    local data page=1 ends
    data=$(appdata_dir data)
    start_note "$data"
    for ends in '\r\n' '\n'; do
        page=$((page + 1))
        printf "first line${ends}second line${ends}third line" >"$E2E_CASE_DIR/offer.$page.txt"
        offer_clipboard "$E2E_CASE_DIR/offer.$page.txt"
        focus_window "$E2E_WID" || fail "the window takes no focus"
        keys Next
        play_chord shift+Insert
        wait_until 5 line_starts "$data/$DATA_FILE_NAME" "$page" 3 "$(hex_of 'third line ')" ||
            fail "page $page's third line is not in the file"
    done
    end_note
    printf 'first line\nsecond line\nthird line\n' >"$E2E_CASE_DIR/expected.txt"
    printf '\n%.0s' $(seq 11) >>"$E2E_CASE_DIR/expected.txt"
    for page in 2 3; do
        export_page "$data/$DATA_FILE_NAME" "$page" "$E2E_CASE_DIR/page$page.txt"
        cmp "$E2E_CASE_DIR/page$page.txt" "$E2E_CASE_DIR/expected.txt" ||
            fail "page $page exports as: $(head -n 4 "$E2E_CASE_DIR/page$page.txt" | od -c | head)"
    done
}

# A face and a house on the page reach another program as U+263A and U+2302; a character
# beyond the code page, one that takes a surrogate pair in UTF-16, pastes as one "?".
test_pictures_copy_as_their_characters_and_a_surrogate_pair_pastes_as_one_mark() {
    local data
    data=$(appdata_dir data)
    printf '\xe2\x98\xba\xe2\x8c\x82\n' >"$E2E_CASE_DIR/page.txt"
    "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/page.txt" "$data/$DATA_FILE_NAME" \
        >/dev/null 2>&1 || fail "no fixture file"
    start_note "$data"
    play_chord shift+Right
    play_chord shift+Right
    play_chord ctrl+Insert
    expect_soon 3 $'\u263a\u2302 ' "the copy as another program reads it" clipboard_text
    printf 'a\xf0\x9f\x98\x80b' >"$E2E_CASE_DIR/offer.txt"
    offer_clipboard "$E2E_CASE_DIR/offer.txt"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    keys Next
    play_chord shift+Insert
    wait_until 5 line_starts "$data/$DATA_FILE_NAME" 2 1 "613f6220" ||
        fail "page 2 begins $(file_bytes "$data/$DATA_FILE_NAME" "$(page_line 2 1)" 4), not a?b"
    end_note
}

start_late_owner() {  # ARGS...: late_owner.exe, once it holds the clipboard
    local out=$E2E_CASE_DIR/late_owner.$RANDOM
    wine "$E2E_HELPERS/late_owner.exe" "$@" >"$out" 2>/dev/null &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q ready "$out" || fail "the late owner did not take the clipboard"
}

# An owner that answers within the second is waited for: its text is pasted.
test_an_owner_that_renders_within_the_second_is_pasted() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    start_late_owner 300 late
    focus_window "$E2E_WID" || fail "the window takes no focus"
    keys Next
    play_chord shift+Insert
    wait_until 5 line_starts "$data/$DATA_FILE_NAME" 2 1 "$(hex_of 'late ')" ||
        fail "the late owner's text is not on page 2"
    end_note
}

# An owner that never renders once held the note in its paste for good: Esc did nothing. Now
# the paste is empty after a second, and Esc held from the pastes on ends the note within the
# wait's bound. The second paste meets the first one's read still waiting.
test_an_owner_that_never_renders_holds_the_note_at_most_a_second() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    start_late_owner never
    focus_window "$E2E_WID" || fail "the window takes no focus"
    play_chord shift+Insert
    play_chord shift+Insert
    timeout 5 xdotool keydown Escape
    wait_exit 2
    local ended=$?
    timeout 5 xdotool keyup Escape
    [ "$ended" -eq 0 ] || fail "still running 2 s after Esc went down behind the pastes"
    expect_eq "$E2E_EXIT" 0 "exit code"
}

# A copy while the clipboard's owner never answers once held the note for 5 s (emptying the
# clipboard asks that owner to let its data go) and every key typed meanwhile was lost. Now the
# copy waits for the owner at most a second off the note's own thread, and the keys typed
# behind it are all typed, in order.
test_a_copy_while_the_clipboard_owner_hangs_loses_none_of_the_keys_typed_behind_it() {
    local data text=abcdefghijklmnopqrstuvwxyz0123
    data=$(appdata_dir data)
    start_note "$data"
    start_late_owner never
    focus_window "$E2E_WID" || fail "the window takes no focus"
    keys Next
    play_chord shift+Right
    play_chord ctrl+Insert
    timeout 30 xdotool type --delay 60 "$text"
    # Shift+Right left the caret at column 4. A copy held for 5 s would show them later than this.
    expect_soon 3 " $text" "the keys typed behind the copy" page_text "$data/$DATA_FILE_NAME" 2 31
    end_note
}
