# The note as assistive programs see it from another process: the page as text (MSAA), its
# name with the unsaved mark, the caret for magnifiers (also before any question), the events a
# reader listens for, UI Automation's plain properties, and a flood of questions that leaves
# the note as it was and a reader answered. Wine cannot reach the Value and Text
# patterns from a client (its UiaGetPatternProvider ends the caller) nor switch high contrast
# on: the providers are called in the process by access_providers.exe, and the high-contrast
# look is checked on the stand-in.

CLIENT=$E2E_HELPERS/access_client.exe
ROLE_TEXT=42                 # ROLE_SYSTEM_TEXT
FOCUSABLE_FOCUSED=1048580    # STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED
EDIT_CONTROL=50004           # UIA_EditControlTypeId

client() {  # VERB [ARGS...]: the client's output, lines without their CR
    timeout 60 wine "$CLIENT" "$1" "$VINTU_CLASS" "${@:2}" 2>/dev/null | tr -d '\r'
}

page_value() {  # the page's value as MSAA gives it, one line per line of the page
    client page | sed -n '/^value$/,$p' | tail -n +2
}

page_fact() {  # NAME: the fact of that name ("role", "state", "name", "location")
    client page | sed -n "s/^$1 //p"
}

first_line() { page_value | head -n 1; }

test_the_page_reads_as_text_after_typing_a_paste_and_page_down() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys Next h a l l o
    expect_soon 5 hallo "the first line after typing" first_line
    expect_eq "$(page_fact role)" "$ROLE_TEXT" "the role"
    expect_eq "$(page_fact state)" "$FOCUSABLE_FOCUSED" "the state"
    expect_eq "$(page_fact name)" "vintu, page 2" "the name"
    # The page area: columns 3 to 26, rows 2 to 15 of the window.
    expect_eq "$(page_fact location)" "$((WIN_X + 16)) $((WIN_Y + 16)) 192 224" "the location"
    expect_eq "$(page_value | wc -l)" 14 "the page's lines"
    printf 'wereld\nzon' >"$E2E_CASE_DIR/paste.txt"
    offer_clipboard "$E2E_CASE_DIR/paste.txt"
    with_modifiers shift Insert
    expect_soon 5 "hallowereld" "the first line after the paste" first_line
    expect_eq "$(page_value | sed -n 2p)" "zon" "the second line after the paste"
    keys Next
    expect_soon 5 "vintu, page 3" "the name after Page Down" page_fact name
    expect_eq "$(page_value | tr -d '\n')" "" "the new page's text"
    end_note
}

expect_caret_at() {  # COL ROW SCALE: OBJID_CARET and the system caret on that cell
    local s=$3 want
    want="$((WIN_X + ($1 - 1) * 8 * s)) $((WIN_Y + ($2 - 1) * 16 * s)) $((8 * s)) $((16 * s))"
    expect_soon 5 "$want" "OBJID_CARET at ($1, $2)" caret_fact caret
    expect_eq "$(caret_fact system)" "$want" "the system caret at ($1, $2)"
}

caret_fact() { client caret | sed -n "s/^$1 //p"; }

test_the_caret_object_and_the_system_caret_follow_the_cursor_at_scale_1_and_2() {
    local dpi scale data
    trap 'e2e_sweep "$E2E_CASE_DIR"; write_dpi 96' EXIT
    for dpi in 96 192; do
        scale=$((dpi / 96))
        write_dpi "$dpi" || fail "could not set LogPixels to $dpi"
        data=$(appdata_dir "data$dpi")
        start_note "$data"
        keys Next
        expect_caret_at 3 2 "$scale"
        keys Right Right Down
        expect_caret_at 5 3 "$scale"
        keys Left Up Up
        expect_caret_at 4 15 "$scale"
        end_note
    done
}

event_count() {  # FILE WHAT: how many lines of the listener's FILE are WHAT (its lines end in CR)
    tr -d '\r' <"$1" | grep -c "^$2\$"
}

test_a_reader_hears_one_value_change_per_typed_key_and_a_caret_move_per_move() {
    local data log=$E2E_CASE_DIR/events.txt
    data=$(appdata_dir data)
    start_note "$data"
    keys Next
    : >"$log"
    timeout 60 wine "$CLIENT" events "$VINTU_CLASS" "$(winpath "$log")" 12 >/dev/null 2>&1 &
    wait_until 10 grep -q ready "$log" || fail "the listener did not start"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    keys a b c
    expect_soon 5 3 "value changes after three keys" event_count "$log" value
    expect_soon 5 3 "caret moves after three keys" event_count "$log" caret
    keys Right Down Left
    expect_soon 5 6 "caret moves after three moves" event_count "$log" caret
    give_time
    expect_eq "$(event_count "$log" value)" 3 "value changes after the moves"
    keys Next
    expect_soon 5 1 "name changes after Page Down" event_count "$log" name
    end_note
}

test_the_system_caret_is_on_the_caret_cell_before_any_client_asked_at_scale_1_and_2() {
    local dpi s data want
    trap 'e2e_sweep "$E2E_CASE_DIR"; write_dpi 96' EXIT
    for dpi in 96 192; do
        s=$((dpi / 96))
        write_dpi "$dpi" || fail "could not set LogPixels to $dpi"
        data=$(appdata_dir "data$dpi")
        start_note "$data"
        keys Next Right Down
        # Only GetGUIThreadInfo: no program has asked the note for an object.
        want="$((WIN_X + 3 * 8 * s)) $((WIN_Y + 2 * 16 * s)) $((8 * s)) $((16 * s))"
        expect_soon 5 "system $want" "the system caret at (4, 3), scale $s" client system
        end_note
    done
}

immutable() {  # FILE: no program may write it until the case ends
    chattr +i "$1" || fail "chattr +i is refused here"
    echo "$1" >>"$E2E_CASE_DIR/immutable"
}

# The `!` in words: the name says ", not saved" while the page cannot be written, and a reader
# hears the name change as the mark comes and as it goes.
test_the_name_says_not_saved_while_the_mark_shows_with_a_name_change_each_time() {
    local data file log=$E2E_CASE_DIR/events.txt
    trap 'chattr -i "$file" 2>/dev/null; e2e_sweep "$E2E_CASE_DIR"' EXIT
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    start_note "$data"
    : >"$log"
    timeout 60 wine "$CLIENT" events "$VINTU_CLASS" "$(winpath "$log")" 20 >/dev/null 2>&1 &
    wait_until 10 grep -q ready "$log" || fail "the listener did not start"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    expect_eq "$(page_fact name)" "vintu, page 1" "the name while saved"
    immutable "$file"
    keys q
    expect_soon 5 1 "the mark while the file is immutable" save_mark
    expect_soon 5 "vintu, page 1, not saved" "the name with the mark" page_fact name
    expect_soon 5 1 "a name change as the mark comes" event_count "$log" name
    chattr -i "$file"
    keys w
    expect_soon 5 0 "the mark once the page is saved" save_mark
    expect_soon 5 "vintu, page 1" "the name once saved" page_fact name
    expect_soon 5 2 "a name change as the mark goes" event_count "$log" name
    end_note
}

# A reader asks as it does on every event (a check, then a fetch) from the moment a flood of
# questions ends, and is answered every time.
test_a_reader_asking_every_50_ms_after_a_flood_gets_every_answer() {
    local data answer
    data=$(appdata_dir data)
    start_note "$data"
    expect_eq "$(page_fact role)" "$ROLE_TEXT" "the role before the flood"
    client flood 10000 >/dev/null
    answer=$(client reader 10)
    echo "after a flood of 10000: $answer"
    case $answer in
        "asked "*", answered "*) ;;
        *) fail "the reader gave no count: $answer" ;;
    esac
    local asked=${answer#asked } answered=${answer#*answered }
    asked=${asked%%,*}
    [ "$asked" -ge 100 ] || fail "the reader asked only $asked times"
    expect_eq "$answered" "$asked" "answers to a reader after the flood"
    end_note
}

test_ui_automation_gives_the_name_and_the_edit_control_type() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys Next
    expect_soon 5 "name vintu, page 2" "UI Automation's name" sh -c "timeout 60 wine '$CLIENT' automation '$VINTU_CLASS' 2>/dev/null | tr -d '\r' | head -n 1"
    expect_eq "$(client automation | sed -n 's/^type //p')" "$EDIT_CONTROL" "the control type"
    end_note
}

usage_of() {  # WHAT: "handles N" or "memory KIB" of the note
    client usage | sed -n "s/^$1 //p"
}

test_a_flood_of_questions_leaves_handles_memory_and_typing_as_they_were() {
    local data handles memory after_handles after_memory
    data=$(appdata_dir data)
    start_note "$data"
    # A reader asks first, as it would before the flood comes.
    expect_eq "$(page_fact role)" "$ROLE_TEXT" "the role before the flood"
    client flood 100 >/dev/null
    handles=$(usage_of handles)
    memory=$(usage_of memory)
    client flood 10000 >"$E2E_CASE_DIR/flood.txt"
    after_handles=$(usage_of handles)
    after_memory=$(usage_of memory)
    echo "handles $handles -> $after_handles, memory $memory -> $after_memory KiB, $(cat "$E2E_CASE_DIR/flood.txt")"
    # One answer in five seconds of flood, each holding one handle until it is claimed.
    [ "$after_handles" -le $((handles + 4)) ] || fail "handles grew from $handles to $after_handles"
    [ "$after_memory" -le $((memory + 1024)) ] || fail "memory grew from $memory to $after_memory KiB"
    expect_soon 10 "$ROLE_TEXT" "the role after the flood" page_fact role
    focus_window "$E2E_WID" || fail "the window takes no focus after the flood"
    keys Next w
    wait_until 2 output_is 77 file_bytes "$data/$DATA_FILE_NAME" "$(page_line 2 1)" 1 ||
        fail "the typed key is not saved after the flood"
    end_note
}

# Wine's client cannot reach the Value and Text patterns, so the provider is called in the
# process: properties, the value, the document, lines, words, characters, the marks as the
# selection (the caret's empty range without marks), rectangles, a point's range, and "not
# available" once its window has gone.
test_the_value_and_text_patterns_answer_in_the_process() {
    local out=$E2E_CASE_DIR/providers.txt
    timeout 60 wine "$E2E_HELPERS/access_providers.exe" >"$out" 2>/dev/null
    local status=$?
    tr -d '\r' <"$out"
    [ "$status" -eq 0 ] || fail "the providers' checks failed (exit $status)"
    grep -q 'failed 0' "$out" || fail "no checks ran"
}
