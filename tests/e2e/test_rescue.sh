# An exit's rescue under Wine: with the data file's folder and the temporary folder both full,
# Esc leaves the note open with `!` and a second Esc ends it; a rescue in the temporary folder
# reaches only the note of its own data file; a rescue cut short is kept aside and the next
# one is a whole file of its own.


pages_of() { echo $((($(file_size "$1") - 24) / 360)); }

immutable() {  # FILE: no program may write it until the case ends
    chattr +i "$1" || fail "chattr +i is refused here"
    echo "$1" >>"$E2E_CASE_DIR/immutable"
}

release_immutables() {
    [ -f "$E2E_CASE_DIR/immutable" ] || return 0
    while read -r f; do chattr -i "$f" 2>/dev/null; done <"$E2E_CASE_DIR/immutable"
}

rescues_in() { find "$1" -maxdepth 1 -name '_vintu_.rescue*' 2>/dev/null | sort; }

# A page typed past the end of a full disk: page 12 of 11, with `!`.
type_on_a_new_page() {  # DATA
    fill_disk "$1"
    keys Next Next Next Next Next Next Next Next Next Next Next q
    expect_soon 5 1 "the mark on a full disk" save_mark
}

# One full C: drive: the exit ended with exit code 0 after a second, no rescue anywhere, the
# typed page gone.
test_an_exit_with_both_folders_full_leaves_the_note_open_until_a_second_esc() {
    local data temp file
    data=$(full_disk_dir data)
    temp=$(full_disk_dir temp)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 11
    cp "$file" "$E2E_CASE_DIR/before.dat"
    E2E_TEMP=$(winpath "$temp") start_note "$data"
    type_on_a_new_page "$data"
    fill_disk "$temp"
    press_escape
    sleep 2
    program_ended && fail "the note ended with the page in no file and no rescue"
    expect_eq "$(save_mark)" 1 "the mark after the refused exit"
    press_escape
    wait_exit 5 || fail "a second Esc within 3 s does not end the note"
    expect_eq "$E2E_EXIT" 0 "exit code"
    # The header names page 12 and the last try may leave part of it in the file's last block;
    # the 11 pages stay as they were.
    cmp -s -i 24 -n $((11 * 360)) "$file" "$E2E_CASE_DIR/before.dat" || fail "the file's pages changed"
    expect_eq "$(rescues_in "$data")$(rescues_in "$temp")" "" "rescues"
}

# Note A's rescue in the temporary folder went to a note of another APPDATA: its new file got a
# page of NUL bytes and A's text, the rescue was deleted, and check on A's file said nothing.
test_a_rescue_in_the_temporary_folder_reaches_only_the_note_of_its_file() {
    local data other temp file rescue said
    data=$(full_disk_dir data)
    other=$(appdata_dir other)
    temp=$(appdata_dir temp)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 11
    export E2E_TEMP
    E2E_TEMP=$(winpath "$temp")
    start_note "$data"
    type_on_a_new_page "$data"
    end_note
    rescue=$(rescues_in "$temp")
    [ -n "$rescue" ] || fail "no rescue in the temporary folder"
    [[ $rescue == */_vintu_.rescue.[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f].dat ]] ||
        fail "the rescue $rescue does not name its data file"
    expect_eq "$(line_text "$rescue" 1 1)" "q                       " "the rescued page"

    start_program "$data" "$E2E_WIN/vintu-notes.exe" check "$(winpath "$file")"
    wait_exit 20 || fail "check does not end"
    said=$(tr -d '\r' <"$E2E_CASE_DIR/launch.$E2E_LAUNCHES" | grep '^rescue file: ')
    [[ $said == "rescue file: "*"_vintu_.rescue."*".dat holds a page that an exit could not save"* ]] ||
        fail "check does not name the rescue in the temporary folder: $said"

    start_note "$other"
    end_note
    expect_eq "$(pages_of "$other/$DATA_FILE_NAME")" 1 "pages of the other profile's new file"
    expect_eq "$(rescues_in "$temp")" "$rescue" "the rescue after the other note"

    rm -f "$data/filler"
    start_note "$data"
    wait_until 3 eval '[ "$(pages_of "$file")" -ge 12 ]' || fail "the rescued page was not added"
    expect_eq "$(line_text "$file" "$(pages_of "$file")" 1)" "q                       " "the rescued page as the last page"
    expect_eq "$(rescues_in "$temp")" "" "rescues once added"
    end_note
}

# A rescue cut to 224 bytes: the next exit appended at a misaligned offset, the next start
# added one page mixing both (a cursor record shown as text) and deleted the rescue.
test_a_rescue_cut_short_is_kept_aside_and_the_next_rescue_is_a_whole_file() {
    trap 'release_immutables; e2e_sweep "$E2E_CASE_DIR"' EXIT
    local data file cut
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    cut=$E2E_CASE_DIR/cut.dat
    write_pages "$file" 1
    write_pages "$cut" 1 1 older
    start_note "$data"
    immutable "$file"
    keys Z
    expect_soon 5 1 "the mark while the file is immutable" save_mark
    head -c 224 "$cut" >"$data/_vintu_.rescue.dat"
    end_note
    cmp -s <(head -c 224 "$cut") "$data/_vintu_.rescue.dat" || fail "the rescue cut short was written to"
    expect_eq "$(file_size "$data/_vintu_.rescue-2.dat")" 384 "the new rescue's size"
    expect_eq "$(line_text "$data/_vintu_.rescue-2.dat" 1 1)" "Zage 1                  " "the new rescue's page"
    chattr -i "$file"
    start_note "$data"
    expect_soon 3 2 "pages after the next start" pages_of "$file"
    expect_eq "$(line_text "$file" 2 1)" "Zage 1                  " "the rescued page as the last page"
    expect_eq "$(rescues_in "$data")" "$data/_vintu_.rescue.dat.damaged" "rescues after the start"
    cmp -s <(head -c 224 "$cut") "$data/_vintu_.rescue.dat.damaged" || fail "the damaged rescue was changed"
    end_note
}

# A start on a file that was still immutable showed the old page without `!`, the last
# session's typing unseen in the rescue.
test_a_start_on_a_file_that_still_takes_no_write_shows_the_rescued_page_with_the_mark() {
    trap 'release_immutables; e2e_sweep "$E2E_CASE_DIR"' EXIT
    local data file
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    start_note "$data"
    immutable "$file"
    keys Z
    expect_soon 5 1 "the mark while the file is immutable" save_mark
    end_note
    expect_eq "$(rescues_in "$data")" "$data/_vintu_.rescue.dat" "rescues after the exit"
    start_note "$data"
    expect_soon 3 1 "the mark at the start on the immutable file" save_mark
    chattr -i "$file"
    expect_soon 5 0 "the mark once the file takes the page" save_mark
    expect_eq "$(pages_of "$file")" 2 "pages once the file takes the page"
    expect_eq "$(line_text "$file" 2 1)" "Zage 1                  " "the rescued page as the last page"
    end_note
    start_note "$data"
    expect_soon 3 "" "rescues once the start added them" rescues_in "$data"
    expect_eq "$(pages_of "$file")" 2 "pages: the rescued page is not added twice"
    end_note
}
