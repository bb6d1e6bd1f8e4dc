# Typed text reaches the file however the note is ended or wherever it lives: a kill before the
# first Esc, a logoff that is called off, a profile folder named in another script, a data file
# over 2 GiB. Each case names the fault it guards.

bytes_at() {  # FILE OFFSET COUNT
    tail -c +$(($2 + 1)) "$1" | head -c "$3"
}

# A kill before the first Esc left page 1's cursor record at 0 0, and every later start typed
# below the page and saved nothing. The restart must work too: the data file's lock goes with
# the killed process.
test_a_kill_before_the_first_esc_leaves_a_note_that_saves_what_is_typed_next() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    wait_until 5 output_is 384 file_size "$data/$DATA_FILE_NAME" ||
        fail "no 384-byte file after the start"
    kill_note_hard
    expect_eq "$(record_numbers "$data/$DATA_FILE_NAME" 24)" "0 0" "cursor record left by the kill"
    start_note "$data"
    keys a b c
    expect_soon 2 abc "typed before Esc" bytes_at "$data/$DATA_FILE_NAME" 48 3
    end_note
    expect_eq "$(bytes_at "$data/$DATA_FILE_NAME" 48 3)" abc "typed, after Esc"
    expect_eq "$(record_numbers "$data/$DATA_FILE_NAME" 24)" "6 2" "cursor record after Esc"
    expect_eq "$(stat -c %s "$data/$DATA_FILE_NAME")" 384 "file size"
}

# WM_QUERYENDSESSION once ended the loop, so a logoff that another program vetoed ended the
# note all the same. Now only WM_ENDSESSION with TRUE ends it. The logoff that follows ends the
# loop as Esc does, so the header and the cursor record are written before the system ends the
# process; they once kept the values of the start.
test_a_cancelled_logoff_leaves_the_note_running_and_saving() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys Next k
    expect_soon 2 k "typed on page 2" bytes_at "$data/$DATA_FILE_NAME" 408 1
    timeout 30 wine "$E2E_HELPERS/logoff.exe" "$VINTU_CLASS" "$E2E_WINPID" cancel >/dev/null 2>&1 ||
        fail "no window to log off"
    focus_window "$E2E_WID" || fail "the window takes no focus after the cancelled logoff"
    keys m
    # A note that the cancelled logoff ended saves no m.
    expect_soon 2 km "page 2 typed around the cancelled logoff" bytes_at "$data/$DATA_FILE_NAME" 408 2
    kill -0 "$E2E_PID" 2>/dev/null || fail "the note ended at a cancelled logoff"
    timeout 30 wine "$E2E_HELPERS/logoff.exe" "$VINTU_CLASS" "$E2E_WINPID" >/dev/null 2>&1 ||
        fail "no window to log off"
    wait_exit 10 || fail "still running after the end of the session"
    expect_eq "$(record_numbers "$data/$DATA_FILE_NAME" 0)" "$CENTRE_X $CENTRE_Y 16" "header"
    expect_eq "$(record_numbers "$data/$DATA_FILE_NAME" 384)" "5 2" "page 2's cursor record"
}

# With APPDATA outside the ANSI code page the narrow calls named no folder: the help page came
# at every start and nothing was saved. The launcher sets APPDATA as Unicode.
test_a_profile_folder_named_in_cjk_holds_the_notes() {
    local data
    data=$(appdata_dir "笔记")
    LC_ALL=C.UTF-8 start_note "$data"
    keys x
    expect_soon 2 x "typed byte in the file in the folder 笔记" bytes_at "$data/$DATA_FILE_NAME" 356 1
    end_note
    expect_eq "$(record_numbers "$data/$DATA_FILE_NAME" 0)" "$CENTRE_X $CENTRE_Y 1" "header"
    LC_ALL=C.UTF-8 start_note "$data"
    keys y
    expect_soon 2 xy "typed after the restart" bytes_at "$data/$DATA_FILE_NAME" 356 2
    end_note
}

# The runtime's 32-bit ftell read a file over 2 GiB as empty: it counted as new and page 1 was
# set up anew with the help text. The file is sparse: two records and a page, then a hole.
test_a_data_file_over_2_gib_keeps_its_header_and_page_one() {
    local data file size
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    {
        printf '%-22s\r\n' "$CENTRE_X $CENTRE_Y 1" "3 2"
        printf '%-24s' "page one"
        printf '%336s' ""
    } | head -c 384 >"$file"
    truncate -s 3G "$file"
    size=$(stat -c %s "$file")
    start_note "$data"
    keys x
    expect_soon 2 x "typed on page 1" bytes_at "$file" 48 1
    end_note
    expect_eq "$(stat -c %s "$file")" "$size" "file size"
    expect_eq "$(record_numbers "$file" 0)" "$CENTRE_X $CENTRE_Y 1" "header"
    expect_eq "$(bytes_at "$file" 48 24)" "xage one                " "page 1's first line"
    expect_eq "$(record_numbers "$file" 24)" "4 2" "page 1's cursor record"
}
