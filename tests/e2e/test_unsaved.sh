# What is on the screen is never dropped, under Wine: a key that types no text after another
# program renamed, rewrote, cut or deleted the data file; a page turn, F1 or an exit while `!`
# shows (a file made immutable, a full disk); F1 after a file was renamed over; two notes whose
# files a sync script copies back and forth.


pages_of() { echo $((($(file_size "$1") - 24) / 360)); }

# The number of the first page of FILE whose first line is TEXT (24 bytes); 0 for none.
page_with_line() {  # FILE TEXT
    local k n
    n=$(pages_of "$1")
    for ((k = 1; k <= n; k++)); do
        [ "$(line_text "$1" "$k" 1)" = "$2" ] && { echo "$k"; return; }
    done
    echo 0
}

immutable() {  # FILE: no program may write it until the case ends
    chattr +i "$1" || fail "chattr +i is refused here"
    echo "$1" >>"$E2E_CASE_DIR/immutable"
}

mutable() { chattr -i "$1"; }

release_immutables() {
    [ -f "$E2E_CASE_DIR/immutable" ] || return 0
    while read -r f; do chattr -i "$f" 2>/dev/null; done <"$E2E_CASE_DIR/immutable"
}

change_file() {  # HOW FILE: what a sync client or an editor does to the data file
    local theirs=$E2E_CASE_DIR/theirs.dat
    write_pages "$theirs" 1 1 synced
    case $1 in
        rename) cp "$theirs" "$2.sync" && mv "$2.sync" "$2" ;;
        copy) cp "$theirs" "$2" ;;
        cut) : >"$2" ;;
        delete) rm -f "$2" ;;
    esac
}

one_key_without_text() {  # HOW KEY
    local data file
    data=$(appdata_dir "data-$1-$2")
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    start_note "$data"
    keys X
    expect_soon 3 "Xage 1                  " "$1, $2: typed" line_text "$file" 1 1
    change_file "$1" "$file"
    [ "$2" = Next ] && keys Next
    end_note
    expect_eq "$(line_text "$file" 1 1)" "Xage 1                  " "$1, $2: the page on the screen in the file"
    if [ "$1" = rename ] || [ "$1" = copy ]; then
        [ "$(page_with_line "$file" "synced 1                ")" -ge 2 ] ||
            fail "$1, $2: the other program's page was not kept"
    fi
}

test_a_key_that_types_no_text_writes_the_page_after_another_program_changed_the_file() {
    local how key
    for how in rename copy cut delete; do
        for key in Escape Next; do one_key_without_text "$how" "$key"; done
    done
}

test_a_page_turn_while_the_mark_shows_keeps_the_page_until_the_file_takes_it() {
    trap 'release_immutables; e2e_sweep "$E2E_CASE_DIR"' EXIT
    local data file key
    for key in Prior F1; do
        data=$(appdata_dir "data-$key")
        file=$data/$DATA_FILE_NAME
        write_pages "$file" 2
        printf '%-336s' "" | dd of="$file" bs=1 seek="$(page_line 1 1)" conv=notrunc status=none
        start_note "$data"
        keys Next
        immutable "$file"
        keys q
        expect_soon 5 1 "$key: the mark while the file is immutable" save_mark
        keys "$key"
        give_time
        expect_eq "$(save_mark)" 1 "$key: the mark after the key"
        mutable "$file"
        expect_soon 5 0 "$key: the mark once the file takes the page" save_mark
        expect_eq "$(line_text "$file" 2 1)" "qage 2                  " "$key: the typed page in the file"
        end_note
    done
}

test_f1_while_the_mark_shows_on_a_full_disk_keeps_the_unsaved_page() {
    local data file
    data=$(full_disk_dir small)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 11
    printf '%-336s' "" | dd of="$file" bs=1 seek="$(page_line 1 1)" conv=notrunc status=none
    start_note "$data"
    fill_disk "$data"
    keys Next Next Next Next Next Next Next Next Next Next Next q
    expect_soon 5 1 "the mark on a full disk" save_mark
    keys F1
    give_time
    expect_eq "$(save_mark)" 1 "the mark after F1"
    rm -f "$data/filler"
    expect_soon 5 0 "the mark once there is space" save_mark
    expect_eq "$(line_text "$file" 12 1)" "q                       " "the typed page in the file"
    end_note
}

# A rescue in the temporary folder names its data file: _vintu_.rescue.HHHHHHHH.dat.
rescue_in_prefix() { find "$WINEPREFIX/drive_c" -name '_vintu_.rescue*.dat' 2>/dev/null | head -n 1; }

test_an_exit_while_the_mark_shows_keeps_the_page_in_a_rescue_file_the_next_start_adds() {
    trap 'release_immutables; e2e_sweep "$E2E_CASE_DIR"' EXIT
    local data file rescue
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    rescue=$data/_vintu_.rescue.dat
    write_pages "$file" 1
    start_note "$data"
    immutable "$file"
    keys Z
    expect_soon 5 1 "the mark while the file is immutable" save_mark
    end_note
    [ -f "$rescue" ] || fail "no rescue file beside the data file"
    expect_eq "$(line_text "$rescue" 1 1)" "Zage 1                  " "the rescued page"
    mutable "$file"
    start_note "$data"
    expect_soon 3 2 "pages after the next start" pages_of "$file"
    expect_eq "$(line_text "$file" 2 1)" "Zage 1                  " "the rescued page as the last page"
    [ -f "$rescue" ] && fail "the rescue file is still there"
    end_note
}

test_an_exit_on_a_full_disk_keeps_the_page_in_the_temporary_folder() {
    local data file rescue
    data=$(full_disk_dir small)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 11
    start_note "$data"
    fill_disk "$data"
    keys Next Next Next Next Next Next Next Next Next Next Next q
    expect_soon 5 1 "the mark on a full disk" save_mark
    end_note
    rescue=$(rescue_in_prefix)
    [ -n "$rescue" ] || fail "no rescue file in the temporary folder"
    expect_eq "$(line_text "$rescue" 1 1)" "q                       " "the rescued page"
    rm -f "$data/filler"
    start_note "$data"
    # The exit's last try may have left part of page 12 in the file's last block: the rescued
    # page then follows it.
    wait_until 3 eval '[ "$(pages_of "$file")" -ge 12 ]' || fail "the rescued page was not added"
    expect_eq "$(line_text "$file" "$(pages_of "$file")" 1)" "q                       " "the rescued page as the last page"
    [ -z "$(rescue_in_prefix)" ] || fail "the rescue file is still there"
    end_note
}

test_f1_after_a_file_was_renamed_over_keeps_the_new_files_page_one() {
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 2
    start_note "$data"
    keys Next
    give_time
    write_pages "$data/sync.tmp" 2 1 synced
    mv "$data/sync.tmp" "$file"
    keys F1
    end_note
    expect_eq "$(line_text "$file" 1 1)" "Vintu v1.06 Notitieblok." "the help on page 1"
    [ "$(page_with_line "$file" "synced 1                ")" -ge 3 ] || fail "the new file's page 1 was not kept"
}

other_window() {  # WID: a note's window other than that one
    timeout 5 xdotool search --onlyvisible --name '^vintu$' 2>/dev/null | grep -v "^$1\$" | tail -n 1
}

has_other_window() { [ -n "$(other_window "$1")" ]; }

# Two notes on two data files, a script copying each file over the other as a sync client
# does, one note typed in: the files stay at one page and hold every key typed.
test_two_notes_whose_files_a_sync_script_copies_stay_bounded_and_lose_nothing() {
    local seconds=${VINTU_SYNC_SECONDS:-20} a b fa fb wa wb end typed=0 round=0
    a=$(appdata_dir a)
    b=$(appdata_dir b)
    fa=$a/$DATA_FILE_NAME
    fb=$b/$DATA_FILE_NAME
    write_pages "$fa" 1
    cp "$fa" "$fb"
    start_note "$b"
    wb=$E2E_WID
    start_vintu "$a"
    wait_until 10 has_other_window "$wb" || fail "no second window"
    wa=$(other_window "$wb")
    let_the_loop_start
    end=$((SECONDS + seconds))
    # B's copy reaches A a key later, as a sync client's round trip does: A finds an older
    # copy of its own page.
    while [ $SECONDS -lt $end ]; do
        focus_window "$wa" || fail "note A takes no focus"
        keys a
        cp "$fa" "$b/sync.tmp" && mv "$b/sync.tmp" "$fb"
        sleep 0.3
        keys a
        typed=$((typed + 2))
        cp "$fb" "$a/sync.tmp" && mv "$a/sync.tmp" "$fa"
        sleep 0.3
        round=$((round + 1))
    done
    focus_window "$wa" || fail "note A takes no focus"
    end_note   # the end writes the page on the screen where the last copy brought an older one
    echo "rounds $round, keys $typed, pages A $(pages_of "$fa"), B $(pages_of "$fb")"
    [ "$(pages_of "$fa")" -le 2 ] || fail "note A's file grew to $(pages_of "$fa") pages"
    local count shown=$((typed < 336 ? typed : 336))   # each key overwrites the next cell
    count=$(tail -c +$(($(page_line 1 1) + 1)) "$fa" | head -c 336 | tr -cd a | wc -c)
    expect_eq "$count" "$shown" "the keys typed on page 1 of A's file"
}

# A page waiting past the end of an immutable file, F1 at once after the file takes writes
# again: F1's copy of page 1 once took the waiting page's place, and the waiting page's retry
# wrote over it.
test_f1_right_after_the_file_takes_writes_again_keeps_page_one_and_the_waiting_page() {
    trap 'release_immutables; e2e_sweep "$E2E_CASE_DIR"' EXIT
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 2
    start_note "$data"
    keys Next
    give_time
    immutable "$file"
    keys Next q
    expect_soon 5 1 "the mark while the file is immutable" save_mark
    keys Prior Prior
    sleep 2   # the retries have backed off to a second: F1 comes before the next one
    mutable "$file"
    keys F1
    expect_soon 5 0 "the mark once the file takes the pages" save_mark
    end_note
    expect_eq "$(line_text "$file" 1 1)" "Vintu v1.06 Notitieblok." "the help on page 1"
    [ "$(page_with_line "$file" "page 1                  ")" -ge 2 ] || fail "page 1's text is in no page"
    [ "$(page_with_line "$file" "q                       ")" -ge 3 ] || fail "the waiting page is in no page"
    expect_eq "$(pages_of "$file")" 4 "pages: help, page 2, the waiting page, page 1's copy"
}

# While another process holds the lock: a new page 3 typed on, page 2 typed on, and another
# program rewrites page 2. Their page 2 was once kept as page 3, where page 3's retry then wrote.
test_another_programs_page_kept_while_a_new_page_waits_is_not_written_over() {
    local data file out=$E2E_CASE_DIR/squat.out
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 2
    wine "$E2E_HELPERS/squat.exe" lock "$(winpath "$file")" 600000 >"$out" 2>/dev/null &
    local squat=$!
    echo "$squat" >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q '^held' "$out" || fail "the helper could not hold the lock"
    start_note "$data"
    expect_soon 5 1 "the mark while another program holds the lock" save_mark
    keys Next Next n Prior m
    give_time
    printf '%-24s' "theirs 2" | dd of="$file" bs=1 seek="$(page_line 2 1)" conv=notrunc status=none
    kill "$squat"
    expect_soon 5 0 "the mark once the lock is free" save_mark
    end_note
    expect_eq "$(line_text "$file" 2 1)" "mage 2                  " "the typed page 2"
    [ "$(page_with_line "$file" "n                       ")" -ge 3 ] || fail "the new page 3 is in no page"
    [ "$(page_with_line "$file" "theirs 2                ")" -ge 3 ] || fail "their page 2 is in no page"
}

# A file that another program holds with no sharing for longer than the start waits: the note
# shows the help with `!`; what is typed there once went nowhere after a page turn or F1.
test_typing_while_the_file_could_not_be_opened_at_the_start_reaches_the_file() {
    local key data file out
    for key in Next Prior F1; do
        data=$(appdata_dir "data-$key")
        file=$data/$DATA_FILE_NAME
        out=$E2E_CASE_DIR/hold-$key.out
        write_pages "$file" 1
        wine "$E2E_HELPERS/hold_file.exe" "$(winpath "$file")" 5000 >"$out" 2>/dev/null &
        echo $! >>"$E2E_CASE_DIR/pids"
        wait_until 10 grep -q held "$out" || fail "the helper could not hold the file"
        start_note "$data"
        expect_soon 5 1 "$key: the mark while the file is held" save_mark
        keys W "$key"
        expect_soon 15 0 "$key: the mark once the file is free" save_mark
        end_note
        expect_eq "$(line_text "$file" 1 1)" "page 1                  " "$key: page 1 kept, no help in it"
        # The help's caret stands before "Esc" on its last lines; the help has no W.
        expect_eq "$(line_text "$file" 2 1)" "Vintu v1.06 Notitieblok." "$key: the help typed on as page 2"
        expect_eq "$(page_text "$file" 2 336 | tr -cd W)" W "$key: the key typed while the file was held"
    done
}

# Two notes on two data files that a copying script joins every 1 to 3 s (the newer over the
# older, as a sync client does), both typing on page 1: each other's versions once made a page
# a save; now one conflict page per page, and every key typed in its own note's file.
test_two_notes_typing_on_one_page_of_files_a_sync_script_joins_keep_one_page_more() {
    local seconds=${VINTU_SYNC_SECONDS:-20} a b fa fb wa wb pa pb end typed=0 joiner
    a=$(appdata_dir a)
    b=$(appdata_dir b)
    fa=$a/$DATA_FILE_NAME
    fb=$b/$DATA_FILE_NAME
    write_blank_note "$a"
    cp "$fa" "$fb"
    start_note "$b"
    wb=$E2E_WID pb=$E2E_PID
    start_vintu "$a"
    pa=$E2E_PID
    wait_until 10 has_other_window "$wb" || fail "no second window"
    wa=$(other_window "$wb")
    let_the_loop_start
    end=$((SECONDS + seconds))
    (
        while [ $SECONDS -lt "$end" ]; do
            sleep "$((1 + RANDOM % 2)).$((RANDOM % 10))"
            if [ "$fa" -nt "$fb" ]; then cp "$fa" "$b/sync.tmp" && mv "$b/sync.tmp" "$fb"
            else cp "$fb" "$a/sync.tmp" && mv "$a/sync.tmp" "$fa"; fi
        done
    ) &
    joiner=$!
    echo "$joiner" >>"$E2E_CASE_DIR/pids"
    while [ $SECONDS -lt $end ]; do
        focus_window "$wa" || fail "note A takes no focus"
        keys a
        focus_window "$wb" || fail "note B takes no focus"
        keys b
        typed=$((typed + 1))
    done
    wait "$joiner"
    E2E_PID=$pa
    focus_window "$wa" || fail "note A takes no focus"
    end_note
    E2E_PID=$pb
    focus_window "$wb" || fail "note B takes no focus"
    end_note
    echo "keys $typed on each, pages A $(pages_of "$fa"), B $(pages_of "$fb")"
    [ "$(pages_of "$fa")" -le 2 ] || fail "note A's file grew to $(pages_of "$fa") pages"
    [ "$(pages_of "$fb")" -le 2 ] || fail "note B's file grew to $(pages_of "$fb") pages"
    local shown=$((typed < 336 ? typed : 336))   # each key overwrites the next cell
    expect_eq "$(page_text "$fa" 1 336 | tr -cd a | wc -c)" "$shown" "A's keys on page 1 of A's file"
    expect_eq "$(page_text "$fb" 1 336 | tr -cd b | wc -c)" "$shown" "B's keys on page 1 of B's file"
}
