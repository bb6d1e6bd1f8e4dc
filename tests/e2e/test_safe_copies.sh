# Copies on a full disk and under a kill, under Wine: its C runtime's fclose reports success
# after a flush that failed for a full disk, so a backup or a written file cut short was once
# renamed over the older one. A copy that is not whole is never kept, and a command says so.

NOTES=$E2E_WIN/vintu-notes.exe

notes() {  # ARGS...: vintu-notes.exe; exit code in NOTES_EXIT, its error line in notes.err.txt
    timeout 60 wine "$NOTES" "$@" >"$E2E_CASE_DIR/notes.out" 2>"$E2E_CASE_DIR/notes.err"
    NOTES_EXIT=$?
    tr -d '\r' <"$E2E_CASE_DIR/notes.err" >"$E2E_CASE_DIR/notes.err.txt"
}

# A data file of PAGES pages of text, written by the native vintu-notes.
pages_file() {  # PAGES FILE
    local k
    for k in $(seq "$1"); do printf 'page %s\nof the notes\n\f\n' "$k"; done >"$E2E_CASE_DIR/pages.txt"
    "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/pages.txt" "$2" >/dev/null 2>&1 || fail "no fixture file"
}

folder_state() { (cd "$1" && ls -A | sort && md5sum -- * | sort); }

test_a_start_on_a_full_disk_keeps_the_old_backup_whole() {
    local data
    data=$(full_disk_dir data)
    pages_file 8 "$data/$DATA_FILE_NAME"   # 3 KiB, within one buffer: only the close writes it
    printf 'an older backup' >"$data/_vintu_.bak"
    fill_disk "$data"
    start_note "$data"
    end_note
    expect_eq "$(cat "$data/_vintu_.bak")" "an older backup" "the older backup"
    [ ! -e "$data/_vintu_.bak.new" ] || fail "the copy that did not fit is left behind"
}

test_import_and_export_on_a_full_disk_exit_2_and_change_nothing() {
    local data before
    data=$(full_disk_dir data)
    pages_file 2 "$data/$DATA_FILE_NAME"
    printf 'older text' >"$data/out.txt"
    pages_file 1 "$E2E_CASE_DIR/unused.dat"
    fill_disk "$data"
    before=$(folder_state "$data")
    notes import "$(winpath "$E2E_CASE_DIR/pages.txt")" "$(winpath "$data/$DATA_FILE_NAME")" --force
    expect_eq "$NOTES_EXIT" 2 "import's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    grep -q '^vintu-notes: cannot ' "$E2E_CASE_DIR/notes.err.txt" || fail "import does not say so"
    expect_eq "$(folder_state "$data")" "$before" "the folder after the import"
    notes export "$(winpath "$data/$DATA_FILE_NAME")" -o "$(winpath "$data/out.txt")"
    expect_eq "$NOTES_EXIT" 2 "export's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    grep -q '^vintu-notes: cannot write ' "$E2E_CASE_DIR/notes.err.txt" || fail "export does not say so"
    expect_eq "$(folder_state "$data")" "$before" "the folder after the export"
}

# The new file itself does not fit once the old one's backup has: the data file stays as it was.
test_an_import_whose_new_file_does_not_fit_keeps_the_old_file() {
    local data
    data=$(full_disk_dir data)
    pages_file 1 "$data/$DATA_FILE_NAME"
    cp "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat"
    pages_file 150 "$E2E_CASE_DIR/unused.dat"   # pages.txt now makes 53 KiB of pages
    head -c 50K /dev/zero >"$data/filler"
    notes import "$(winpath "$E2E_CASE_DIR/pages.txt")" "$(winpath "$data/$DATA_FILE_NAME")" --force
    expect_eq "$NOTES_EXIT" 2 "import's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    cmp -s "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat" || fail "the data file changed"
    cmp -s "$data/_vintu_.import.bak" "$E2E_CASE_DIR/before.dat" || fail "no import backup"
    [ ! -e "$data/_vintu_.bak" ] || fail "the import wrote the note's own backup"
    [ ! -e "$data/$DATA_FILE_NAME.new" ] || fail "the new file that did not fit is left behind"
}

# A kill while the start copies the file leaves its temporary copy; the next start removes it,
# also when it makes no backup itself (the file has grown past what a start copies): the
# cut-short copy once stayed for good then. The kill lands while the copy is held under way.
test_a_copy_cut_short_by_a_kill_goes_at_the_next_start() {
    local data
    data=$(appdata_dir data)
    pages_file 1 "$data/$DATA_FILE_NAME"
    start_vintu_with_backup_held "$data"
    kill_held_note
    [ -e "$data/_vintu_.bak.new" ] || fail "the kill left no copy"
    [ ! -e "$data/_vintu_.bak" ] || fail "a copy cut short became the backup"
    truncate -s $((65 << 20)) "$data/$DATA_FILE_NAME"   # past 64 MiB: no backup at a start
    start_note "$data"
    end_note
    [ ! -e "$data/_vintu_.bak.new" ] || fail "the next start left the cut-short copy"
    [ ! -e "$data/_vintu_.bak" ] || fail "a start copied a file past 64 MiB"
}
