# One note per data file, by the file's own lock: an object of the lock's old name, of either
# kind, neither stops the note nor lets a second one run; a lock held where no note's window
# answers gives a note that shows its pages with `!` and writes once the lock is free; a second
# start brings a minimized or covered note to the front.


squat() {  # KIND FILE: another program holds it until the case ends; its pid in SQUAT_PID
    local out=$E2E_CASE_DIR/squat.$1
    wine "$E2E_HELPERS/squat.exe" "$1" "$(winpath "$2")" 600000 >"$out" 2>/dev/null &
    SQUAT_PID=$!
    echo "$SQUAT_PID" >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q '^held' "$out" || fail "the helper could not hold the $1"
}

window_state() {  # "ICONIC COVERED FRONT" of the note's window, as another program reads it
    timeout 10 wine "$E2E_HELPERS/window_state.exe" "$VINTU_CLASS" 2>/dev/null | tr -d '\r'
}

# Once a mutex of the lock's name made every start end at once without a word, and an event of
# that name let two notes run on one file and an import replace it under a running note.
test_an_object_of_the_old_lock_name_neither_stops_the_note_nor_lets_a_second_run() {
    local kind data file note_wid first
    for kind in mutex event; do
        data=$(appdata_dir "data-$kind")
        file=$data/$DATA_FILE_NAME
        write_pages "$file" 2
        squat "$kind" "$file"
        start_note "$data"
        first=$E2E_PID note_wid=$E2E_WID
        keys Q
        expect_soon 3 "Qage 1                  " "typing saved beside a $kind of the name" \
            line_text "$file" 1 1
        start_vintu "$data"
        wait_exit 5 || fail "a second note runs beside a $kind of the name"
        expect_eq "$E2E_EXIT" 0 "the second start's exit code beside a $kind"
        expect_eq "$(stacking)" "1 0" "the note's windows beside a $kind"
        start_program "$data" "$E2E_WIN/vintu-notes.exe" import "$(winpath "$file")" --force
        wait_exit 60 || fail "the import does not end"
        expect_eq "$E2E_EXIT" 3 "import --force while the note runs beside a $kind"
        E2E_PID=$first
        focus_window "$note_wid" || fail "the note takes no focus"
        end_note
        kill "$SQUAT_PID" 2>/dev/null
    done
}

# The first note hangs, or another program took the file's lock: the start waits 2 s for a
# window that answers, then shows the pages with `!` and writes nothing until the lock is free.
test_a_held_lock_with_no_window_shows_the_pages_with_the_mark_and_writes_once_free() {
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 2
    cp "$file" "$E2E_CASE_DIR/before.dat"
    squat lock "$file"
    start_note "$data"
    local first=$E2E_PID note_wid=$E2E_WID
    expect_soon 5 1 "the mark while another program holds the lock" save_mark
    keys Z
    sleep 1
    cmp -s "$file" "$E2E_CASE_DIR/before.dat" || fail "the note wrote while the lock was held"
    expect_eq "$(save_mark)" 1 "the mark after typing while the lock is held"
    kill "$SQUAT_PID"
    expect_soon 5 0 "the mark once the lock is free" save_mark
    expect_eq "$(line_text "$file" 1 1)" "Zage 1                  " "the typed page in the file"
    start_program "$data" "$E2E_WIN/vintu-notes.exe" import "$(winpath "$file")" --force
    wait_exit 60 || fail "the import does not end"
    expect_eq "$E2E_EXIT" 3 "import --force once the note holds the lock"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the note takes no focus"
    end_note
}

# A note whose file another program deleted holds the lock of the file it had open: a second
# start that takes the lock of the new file at the path must not run as a second note.
test_a_second_start_after_the_file_was_deleted_raises_the_running_note() {
    local data file first note_wid
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    start_note "$data"
    first=$E2E_PID note_wid=$E2E_WID
    rm "$file"
    start_vintu "$data"
    wait_exit 5 || fail "a second note runs beside the first"
    expect_eq "$E2E_EXIT" 0 "the second start's exit code"
    expect_eq "$(stacking)" "1 0" "the note's windows"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the note takes no focus"
    keys Q
    expect_soon 3 "Qage 1                  " "typing reaches the file at the path" \
        line_text "$file" 1 1
    end_note
}

cover_note() {  # another program's window over the note, in front; its pid in OTHER_PID
    start_program "$(appdata_dir other)" "$E2E_HELPERS/bare_window.exe" 16
    OTHER_PID=$E2E_WINPID
    wait_window bare_window || fail "no other window"
    focus_window "$E2E_WID" || fail "the other window takes no focus"
}

minimize_note() {  # as the task bar does it
    timeout 10 wine "$E2E_HELPERS/window_state.exe" "$VINTU_CLASS" minimize >/dev/null 2>&1
}

# Once the second start only asked for the foreground: a minimized note stayed minimized and a
# covered one stayed behind the window over it.
test_a_second_start_brings_a_minimized_or_a_covered_note_to_the_front() {
    local how state data note_wid first
    while read -r how state; do
        data=$(appdata_dir "data-$how")
        write_pages "$data/$DATA_FILE_NAME" 1
        start_note "$data"
        first=$E2E_PID note_wid=$E2E_WID OTHER_PID=
        "${how}_note"
        expect_soon 5 "$state" "the note's state once ${how%e}ed" window_state
        start_vintu "$data"
        wait_exit 5 || fail "a second note runs"
        expect_soon 5 "0 0 1" "the ${how%e}ed note after a second start" window_state
        window_info "$VINTU_CLASS" || fail "the note's window is gone"
        screenshot_rect "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$E2E_CASE_DIR/front.ppm"
        [ "$(count_colour "$E2E_CASE_DIR/front.ppm" "$TEXT_COLOUR")" -gt 0 ] ||
            fail "the screen does not show the ${how%e}ed note in front"
        [ -z "$OTHER_PID" ] || stop_program "$OTHER_PID"
        E2E_PID=$first
        focus_window "$note_wid" || fail "the note takes no focus"
        end_note
    done <<<"cover 0 1 0
minimize 1 0 0"
}

# A backup program or a scanner holds the file with no sharing while the note starts, and again
# at a second start: neither start could open the file to ask for its lock, and both ran.
test_a_second_start_while_another_program_holds_the_file_raises_the_running_note() {
    local data file first note_wid out=$E2E_CASE_DIR/hold
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    wine "$E2E_HELPERS/hold_file.exe" "$(winpath "$file")" 7000 >"$out" 2>/dev/null &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q held "$out" || fail "the helper could not hold the file"
    start_vintu "$data"
    first=$E2E_PID
    wait_window vintu || fail "no window titled vintu"
    note_wid=$E2E_WID
    expect_soon 5 1 "the mark while the file is held" save_mark
    start_vintu "$data"
    wait_exit 5 || fail "a second note runs while another program holds the file"
    expect_eq "$E2E_EXIT" 0 "the second start's exit code"
    expect_eq "$(stacking)" "1 0" "the note's windows"
    E2E_PID=$first
    expect_soon 10 0 "the mark once the file is free" save_mark
    focus_window "$note_wid" || fail "the note takes no focus"
    keys Q
    expect_soon 3 "Qage 1                  " "typing reaches the file" line_text "$file" 1 1
    end_note
}

# A sync client renames a new file over the data file: a start before the running note took
# the new file's lock took it itself and ran as a second note.
test_a_second_start_right_after_a_rename_over_the_file_raises_the_running_note() {
    local data file first note_wid
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    start_note "$data"
    first=$E2E_PID note_wid=$E2E_WID
    cp "$file" "$file.sync" && mv "$file.sync" "$file"
    sleep 0.2
    start_vintu "$data"
    wait_exit 5 || fail "a second note runs after a rename over the file"
    expect_eq "$E2E_EXIT" 0 "the second start's exit code"
    expect_eq "$(stacking)" "1 0" "the note's windows"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the note takes no focus"
    keys Q
    expect_soon 3 "Qage 1                  " "typing reaches the file at the path" line_text "$file" 1 1
    end_note
}

# The visible X windows titled vintu, one a line.
note_windows() { timeout 5 xdotool search --onlyvisible --name '^vintu$' 2>/dev/null | sort; }

# Two Wine prefixes (two machines' views of one share): the lock on a handle that only read was
# a shared one, so both notes wrote the file, and an import --force from the other prefix
# replaced it under the running note.
test_a_note_and_an_import_of_another_prefix_leave_the_running_notes_file_alone() {
    local data file other text first note_wid before_windows wid
    other=$E2E_CASE_DIR/prefix2
    trap 'WINEPREFIX=$other timeout 20 wineserver -k 2>/dev/null; e2e_sweep "$E2E_CASE_DIR"' EXIT
    WINEPREFIX=$other timeout 100 wineboot -i >/dev/null 2>&1 || fail "the second prefix does not boot"
    WINEPREFIX=$other timeout 60 wineserver -w
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    text=$E2E_CASE_DIR/import.txt
    write_pages "$file" 1
    printf 'imported\n' >"$text"
    start_note "$data"
    first=$E2E_PID note_wid=$E2E_WID
    cp "$file" "$E2E_CASE_DIR/before.dat"
    before_windows=$(note_windows)
    WINEPREFIX=$other wine "$E2E_HELPERS/launch.exe" "$(winpath "$data")" "$(winpath "$E2E_WIN/vintu.exe")" \
        >/dev/null 2>&1 &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 30 eval '[ -n "$(comm -13 <(echo "$before_windows") <(note_windows))" ]' ||
        fail "the other prefix's note shows no window"
    wid=$(comm -13 <(echo "$before_windows") <(note_windows) | head -n 1)
    sleep 2.5   # its wait for an answering window
    focus_window "$wid" || fail "the other prefix's note takes no focus"
    let_the_loop_start
    keys Z
    sleep 1.5
    cmp -s "$file" "$E2E_CASE_DIR/before.dat" || fail "the other prefix's note wrote the file"
    WINEPREFIX=$other timeout 60 wine "$E2E_HELPERS/launch.exe" "$(winpath "$data")" \
        "$(winpath "$E2E_WIN/vintu-notes.exe")" import "$(winpath "$text")" "$(winpath "$file")" --force \
        >/dev/null 2>&1
    expect_eq "$?" 3 "import --force from the other prefix"
    cmp -s "$file" "$E2E_CASE_DIR/before.dat" || fail "the import replaced the running note's file"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the note takes no focus"
    keys Q
    expect_soon 3 "Qage 1                  " "the running note still writes" line_text "$file" 1 1
    end_note
}

cover_with_notepad() {  # Wine's Notepad over the note, in front; its pid in OTHER_PID
    start_program "$(appdata_dir notepad)" "$WINEPREFIX/drive_c/windows/notepad.exe"
    OTHER_PID=$E2E_WINPID
    wait_window "Untitled - Notepad" || fail "no Notepad window"
    NOTEPAD_WID=$E2E_WID
    timeout 5 xdotool windowmove "$NOTEPAD_WID" $((CENTRE_X - 100)) $((CENTRE_Y - 100))
}

x_stacking() {  # the X windows the window manager stacks, bottom first, as decimal ids
    local w
    for w in $(timeout 5 xprop -root _NET_CLIENT_LIST_STACKING | cut -d'#' -f2 | tr -d ','); do
        printf '%d\n' "$w"
    done
}

above_on_screen() {  # A B: the X window A is stacked above B
    x_stacking | tr '\n' ' ' | grep -q "\b$2\b.*\b$1\b"
}

# Under the window manager a Notepad that the user had just typed into kept the note behind it
# on the screen (while Windows itself said the note was in front) in 10 of 11 second starts;
# the case covered the note with a bare test window and asked Windows only.
test_a_second_start_brings_the_note_over_notepad_ten_times_in_ten() {
    local data first note_wid round
    data=$(appdata_dir data)
    write_pages "$data/$DATA_FILE_NAME" 1
    start_note "$data"
    first=$E2E_PID note_wid=$E2E_WID
    cover_with_notepad
    for round in 1 2 3 4 5 6 7 8 9 10; do
        focus_window "$NOTEPAD_WID" || fail "Notepad takes no focus in round $round"
        timeout 5 xdotool windowraise "$NOTEPAD_WID"
        timeout 10 xdotool type --delay 30 "round $round "
        wait_until 5 above_on_screen "$NOTEPAD_WID" "$note_wid" ||
            fail "Notepad is not over the note in round $round"
        start_vintu "$data"
        wait_exit 5 || fail "a second note runs"
        wait_until 5 above_on_screen "$note_wid" "$NOTEPAD_WID" ||
            fail "the note stays behind Notepad on the screen in round $round: $(x_stacking | tr '\n' ' ')"
        expect_soon 5 "0 0 1" "the note as Windows tells it after round $round" window_state
    done
    stop_program "$OTHER_PID"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the note takes no focus"
    end_note
}

# The raise over other windows goes by the band of the topmost ones: a note kept on top (F3)
# must stay there after a second start.
test_a_second_start_leaves_a_note_on_top_on_top() {
    local data first note_wid
    data=$(appdata_dir data)
    write_pages "$data/$DATA_FILE_NAME" 1
    start_note "$data"
    keys F3
    wait_until 5 output_is "1 1" stacking || fail "F3 keeps no window on top"
    let_the_loop_start
    first=$E2E_PID
    start_vintu "$data"
    wait_exit 5 || fail "a second note runs"
    give_time
    expect_eq "$(stacking)" "1 1" "the note's windows and topmost after a second start"
    E2E_PID=$first
    wait_window_info "$VINTU_CLASS" || fail "no note"
    find_window vintu && focus_window "$E2E_WID" || fail "the note takes no focus"
    end_note
}
