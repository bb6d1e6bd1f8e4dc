# The note's writes under Wine: another program's change to the page on the screen is kept, a
# file renamed over the data file takes the typing, a save that fails shows `!` until a retry
# writes the page, and the writes reach the disk (fsync) once a second while typing.


# The note up on a fresh data file of PAGES pages; the folder in NOTE_DATA, the file in NOTE_FILE.
start_on_pages() {  # PAGES
    NOTE_DATA=$(appdata_dir data)
    NOTE_FILE=$NOTE_DATA/$DATA_FILE_NAME
    write_pages "$NOTE_FILE" "$1"
    start_note "$NOTE_DATA"
}

test_another_programs_change_to_the_shown_page_is_kept_as_a_new_last_page() {
    start_on_pages 2
    local data=$NOTE_DATA file=$NOTE_FILE
    printf 'theirs' | dd of="$file" bs=1 seek="$(page_line 1 1)" conv=notrunc status=none
    keys X
    expect_soon 3 1104 "file size after the key" file_size "$file"
    end_note
    expect_eq "$(line_text "$file" 1 1)" "Xage 1                  " "the note's page 1"
    expect_eq "$(line_text "$file" 3 1)" "theirs                  " "the other program's page 1"
    expect_eq "$(record_numbers "$file" "$(cursor_record 3)")" "3 2" "the kept page's cursor record"
}

test_typing_after_a_file_was_renamed_over_the_data_file_goes_to_the_file_at_the_path() {
    start_on_pages 1
    local data=$NOTE_DATA file=$NOTE_FILE
    write_pages "$data/synced.tmp" 2
    mv "$data/synced.tmp" "$file"
    keys Y
    expect_soon 3 "Yage 1                  " "typed line in the file at the path" \
        line_text "$file" 1 1
    end_note
    expect_eq "$(line_text "$file" 2 1)" "page 2                  " "the renamed file's page 2"
    expect_eq "$(header_place "$file")" "$CENTRE_X $CENTRE_Y" "header in the file at the path"
}

test_a_file_held_by_another_program_at_the_start_shows_the_mark_until_it_can_be_written() {
    local data file out=$E2E_CASE_DIR/hold.out
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    cp "$file" "$E2E_CASE_DIR/before.dat"
    wine "$E2E_HELPERS/hold_file.exe" "$(winpath "$file")" 6000 >"$out" 2>/dev/null &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q held "$out" || fail "the helper could not hold the file"
    start_note "$data"
    expect_soon 5 1 "the mark while the file is held" save_mark
    expect_soon 15 0 "the mark once the file is free" save_mark
    expect_eq "$(line_text "$file" 1 1)" "page 1                  " "page 1 kept, no help in it"
    keys Z
    expect_soon 3 "Zage 1                  " "typing reaches the file" line_text "$file" 1 1
    end_note
}

test_a_full_disk_shows_the_mark_until_space_is_freed_and_the_page_is_in_the_file() {
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: mounting a small disk needs root"; return 0; }
    local data=$E2E_CASE_DIR/small file
    mkdir -p "$data"
    mount -t tmpfs -o size=64k tmpfs "$data" || { echo "SKIP: tmpfs cannot be mounted here"; return 0; }
    trap 'e2e_sweep "$E2E_CASE_DIR"; umount -l "$data" 2>/dev/null' EXIT
    file=$data/$DATA_FILE_NAME
    # 11 pages end just below 4096 bytes: the 12th needs a block of its own.
    write_pages "$file" 11 11
    start_note "$data"
    dd if=/dev/zero of="$data/filler" bs=4k status=none 2>/dev/null
    keys Next
    keys q
    expect_soon 5 1 "the mark on a full disk" save_mark
    rm -f "$data/filler"
    expect_soon 5 0 "the mark once there is space" save_mark
    expect_eq "$(file_size "$file")" 4344 "the file with the added page"
    expect_eq "$(line_text "$file" 12 1)" "q                       " "the typed page in the file"
    end_note
    umount "$data"
}

# The note's fsync calls, one "fsync" line each, while COMMAND runs.
fsyncs_during() {  # PID OUT COMMAND...
    local pid=$1 out=$2 tracer
    shift 2
    strace -f -e trace=fsync,fdatasync -p "$pid" -o "$out" 2>"$out.err" &
    tracer=$!
    echo "$tracer" >>"$E2E_CASE_DIR/pids"
    wait_until 5 grep -q attached "$out.err" || { kill "$tracer"; return 1; }
    "$@"
    kill -INT "$tracer"
    wait "$tracer" 2>/dev/null
    return 0
}

count_fsyncs() { grep -cE 'fsync|fdatasync' "$1"; }

# About 4 s: xdotool's delay is between a key's press and its release and again before the next.
typing_for_4_s() { timeout 30 xdotool type --delay 100 "$(printf 'x%.0s' $(seq 80))"; }

test_the_writes_reach_the_disk_once_a_second_while_typing_and_not_while_idle() {
    local pid
    start_on_pages 1
    pid=$(note_linux_pid) || fail "no vintu.exe process"
    if ! fsyncs_during "$pid" "$E2E_CASE_DIR/idle.trace" sleep 2; then
        echo "SKIP: the note's process cannot be traced here: $(cat "$E2E_CASE_DIR/idle.trace.err")"
        end_note
        return 0
    fi
    expect_eq "$(count_fsyncs "$E2E_CASE_DIR/idle.trace")" 0 "flushes while idle"
    fsyncs_during "$pid" "$E2E_CASE_DIR/typing.trace" typing_for_4_s
    local n
    n=$(count_fsyncs "$E2E_CASE_DIR/typing.trace")
    [ "$n" -ge 3 ] || fail "$n flushes in 4 s of typing, expected one a second at least"
    end_note
}
