# vintu-notes.exe and the note together under Wine: text typed in the note exports as UTF-8, an
# imported file shows in the note, an import waits for the note to end, the backup at every start
# and under a kill, the release zip, the README's screenshot, find and list on the note's file,
# and whole characters on a real console.

ROOT=$(cd "$E2E_DIR/../.." && pwd)
NOTES=$E2E_WIN/vintu-notes.exe

notes() {  # ARGS...: vintu-notes.exe; exit code in NOTES_EXIT, output in notes.out and notes.err
    timeout 60 wine "$NOTES" "$@" >"$E2E_CASE_DIR/notes.out" 2>"$E2E_CASE_DIR/notes.err"
    NOTES_EXIT=$?
    tr -d '\r' <"$E2E_CASE_DIR/notes.err" >"$E2E_CASE_DIR/notes.err.txt"
}

# What the stand-in shows for the data file in FOLDER after SCRIPT, on a copy of the folder.
sim_screen() {  # FOLDER SCRIPT OUT.ppm
    local copy=$E2E_CASE_DIR/sim.$RANDOM
    mkdir -p "$copy"
    cp "$1/$DATA_FILE_NAME" "$copy/"
    "$E2E_NATIVE/vintu-script" --appdata "$copy" --screen "$3" "$2" || fail "vintu-script $2 failed"
}

# The note's window shows EXPECTED.ppm within 5 s; else the case fails, keeping what it showed.
expect_window_shows() {  # EXPECTED.ppm WHAT
    window_info "$VINTU_CLASS" || fail "the window is gone"
    wait_until 5 window_shows "$1" && return 0
    screenshot_window "$E2E_CASE_DIR/shown.$RANDOM.ppm"
    fail "$2: not shown (the pictures are kept with the case)"
}

line_is() {  # FILE PAGE LINE TEXT: that line record of the file begins with TEXT
    local LC_ALL=C
    [ "$(tail -c +$(($(page_line "$2" "$3") + 1)) "$1" | head -c ${#4})" = "$4" ]
}

files_differ() { ! cmp -s "$1" "$2"; }

# Two pages of plain words, the second with a box and an accented letter.
two_page_file() {  # FOLDER: writes its data file through the native vintu-notes
    printf 'first page\n\f\nsecond page\n\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9\n' \
        >"$E2E_CASE_DIR/two.txt"
    "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/two.txt" "$1/$DATA_FILE_NAME" >/dev/null 2>&1 ||
        fail "no fixture file"
}

test_text_typed_in_the_note_exports_as_the_same_utf8() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    keys Next
    local c
    for c in C a f ë ' ' n o w; do type_char "$c"; done   # one at a time, as a person types
    wait_until 5 line_is "$data/$DATA_FILE_NAME" 2 1 $'Caf\x89 now' || fail "the typing is not in the file"
    end_note
    notes export "$(winpath "$data/$DATA_FILE_NAME")" --page 2 -o "$(winpath "$E2E_CASE_DIR/page2.txt")"
    expect_eq "$NOTES_EXIT" 0 "export's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    printf 'Caf\xc3\xab now\n%.0s' 1 >"$E2E_CASE_DIR/expected.txt"
    printf '\n%.0s' $(seq 13) >>"$E2E_CASE_DIR/expected.txt"
    cmp "$E2E_CASE_DIR/page2.txt" "$E2E_CASE_DIR/expected.txt" || fail "the exported page differs"
    # Page 1 is the help page, exported like any other: its e with diaeresis as UTF-8.
    notes export "$(winpath "$data/$DATA_FILE_NAME")" --page 1 -o "$(winpath "$E2E_CASE_DIR/page1.txt")"
    expect_eq "$(sed -n 6p "$E2E_CASE_DIR/page1.txt")" "kopiëren en plakken kan." "help line 6"
}

test_import_then_start_shows_the_imported_pages() {
    local data
    data=$(appdata_dir data)
    printf 'Imported \xe2\x95\x91 \xc3\xab\n\f\nPage two\n' >"$E2E_CASE_DIR/in.txt"
    notes import "$(winpath "$E2E_CASE_DIR/in.txt")" "$(winpath "$data/$DATA_FILE_NAME")"
    expect_eq "$NOTES_EXIT" 0 "import's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    expect_eq "$(stat -c %s "$data/$DATA_FILE_NAME")" 744 "size of two pages"
    printf 'idle 1\n' >"$E2E_CASE_DIR/idle.txt"
    printf 'Next\nidle 1\n' >"$E2E_CASE_DIR/next.txt"
    sim_screen "$data" "$E2E_CASE_DIR/idle.txt" "$E2E_CASE_DIR/expected1.ppm"
    sim_screen "$data" "$E2E_CASE_DIR/next.txt" "$E2E_CASE_DIR/expected2.ppm"
    start_note "$data"
    expect_eq "$WIN_X $WIN_Y" "$CENTRE_X $CENTRE_Y" "the place written by the import"
    expect_window_shows "$E2E_CASE_DIR/expected1.ppm" "imported page 1"
    keys Next
    expect_window_shows "$E2E_CASE_DIR/expected2.ppm" "imported page 2"
    end_note
}

# The note holds the file's one-instance lock while it runs; an import then would be written over
# by the note's next save.
test_import_refuses_while_the_note_holds_the_file() {
    local data before
    data=$(appdata_dir data)
    two_page_file "$data"
    start_note "$data"
    before=$(md5sum <"$data/$DATA_FILE_NAME")
    printf 'replaced\n' >"$E2E_CASE_DIR/new.txt"
    notes import "$(winpath "$E2E_CASE_DIR/new.txt")" "$(winpath "$data/$DATA_FILE_NAME")" --force
    expect_eq "$NOTES_EXIT" 3 "import's exit code while the note runs"
    grep -q '^vintu-notes: the note is running with ' "$E2E_CASE_DIR/notes.err.txt" ||
        fail "message: $(cat "$E2E_CASE_DIR/notes.err.txt")"
    expect_eq "$(md5sum <"$data/$DATA_FILE_NAME")" "$before" "data file while the note runs"
    # Reading needs no lock: export works while the note runs.
    notes export "$(winpath "$data/$DATA_FILE_NAME")" --page 2 -o "$(winpath "$E2E_CASE_DIR/p2.txt")"
    expect_eq "$NOTES_EXIT" 0 "export while the note runs"
    expect_eq "$(head -n 1 "$E2E_CASE_DIR/p2.txt")" "second page" "page 2 while the note runs"
    end_note
    cp "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/at_end.dat"
    notes import "$(winpath "$E2E_CASE_DIR/new.txt")" "$(winpath "$data/$DATA_FILE_NAME")" --force
    expect_eq "$NOTES_EXIT" 0 "import's exit code once the note has ended"
    cmp -s "$data/_vintu_.import.bak" "$E2E_CASE_DIR/at_end.dat" || fail "the replaced file is not kept"
}

test_a_start_leaves_the_backup_equal_to_the_file_before_it() {
    local data
    data=$(appdata_dir data)
    two_page_file "$data"
    printf 'an older backup' >"$data/_vintu_.bak"
    cp "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat"
    start_note "$data"
    keys x Next y
    wait_until 5 files_differ "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat" ||
        fail "the typing did not reach the file"
    end_note
    cmp -s "$data/_vintu_.bak" "$E2E_CASE_DIR/before.dat" || fail "the backup is not the file before"
    notes check "$(winpath "$data/_vintu_.bak")"
    expect_eq "$NOTES_EXIT" 0 "check of the backup"
}

# A kill at any moment of the start leaves the data file as it was and the backup whole: the
# older one or the new one, never a part.
test_a_kill_during_the_start_leaves_file_and_backup_whole() {
    local data ms newer=0
    data=$(appdata_dir data)
    two_page_file "$data"
    cp "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat"
    printf 'older' >"$E2E_CASE_DIR/older.bak"
    for ms in 0 10 20 40 80 160 320; do
        cp "$E2E_CASE_DIR/older.bak" "$data/_vintu_.bak"
        start_vintu "$data"
        sleep_ms "$ms"
        stop_program
        wait_exit 10 || fail "still running after the kill at $ms ms"
        cmp -s "$data/$DATA_FILE_NAME" "$E2E_CASE_DIR/before.dat" || fail "data file changed ($ms ms)"
        if cmp -s "$data/_vintu_.bak" "$E2E_CASE_DIR/before.dat"; then
            newer=$((newer + 1))
        else
            cmp -s "$data/_vintu_.bak" "$E2E_CASE_DIR/older.bak" || fail "a broken backup ($ms ms)"
        fi
    done
    [ "$newer" -gt 0 ] || fail "no start got as far as its backup"
}

test_the_release_zip_is_reproducible_and_its_programs_run() {
    local name
    name=$(cat "$E2E_WIN/dist-name.txt") || fail "the build names no zip"
    local zip1=$E2E_CASE_DIR/one/$name zip2=$E2E_CASE_DIR/two/$name
    "$ROOT/tools/make_dist.sh" "$E2E_WIN" "$zip1" >/dev/null || fail "no zip"
    sleep 1   # a second zip a second later: no clock may reach the bytes
    "$ROOT/tools/make_dist.sh" "$E2E_WIN" "$zip2" >/dev/null || fail "no second zip"
    cmp -s "$zip1" "$zip2" || fail "two zips of the same build differ"
    (cd "$(dirname "$zip1")" && sha256sum -c --quiet "$name.sha256") ||
        fail "the checksum does not match"
    local unpacked=$E2E_CASE_DIR/unpacked
    mkdir -p "$unpacked"
    (cd "$unpacked" && unzip -q "$zip1") || fail "cannot unpack"
    # One folder at the top, named as the release, so that unzipping keeps the files together.
    local folder=${name%-win64.zip}
    expect_eq "$(cd "$unpacked" && ls)" "$folder" "the zip's one top-level folder"
    unpacked=$unpacked/$folder
    expect_eq "$(cd "$unpacked" && ls | sort | tr '\n' ' ')" \
        "LICENSE.txt NOTICE README.txt vintu-notes.exe vintu.exe " "the zip's files"
    local readme=$unpacked/README.txt text
    for text in README.txt LICENSE.txt NOTICE; do
        expect_eq "$(grep -c $'\r$' "$unpacked/$text")" "$(wc -l <"$unpacked/$text")" \
            "$text's lines ending in CR LF"
    done
    ! grep -q 'display/' "$unpacked/NOTICE" || fail "NOTICE names a source path"
    grep -q 'shell:startup' "$readme" || fail "README.txt does not say how to start with Windows"
    ! grep -q '\./dev' "$readme" || fail "README.txt speaks of the developers' ./dev"
    NOTES=$unpacked/vintu-notes.exe
    notes --help
    expect_eq "$NOTES_EXIT" 0 "vintu-notes --help from the zip"
    grep -q 'export' "$E2E_CASE_DIR/notes.out" || fail "no verbs in the help"
    local data
    data=$(appdata_dir data)
    start_program "$data" "$unpacked/vintu.exe"
    wait_window vintu || fail "the zip's vintu.exe shows no window"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    let_the_loop_start
    end_note
    expect_eq "$(stat -c %s "$data/$DATA_FILE_NAME")" 384 "the new file of the zip's note"
}

test_the_readme_screenshot_is_the_one_dev_shot_makes() {
    source "$E2E_DIR/shot.sh"
    grep -q "($SHOT_PNG)" "$ROOT/README.md" || fail "the README shows no $SHOT_PNG"
    make_shot "$E2E_CASE_DIR/shot.png"
    expect_same_pixels "$E2E_CASE_DIR/shot.png" "$ROOT/$SHOT_PNG" "the README's screenshot"
}

# Without DATAFILE it reads the note's own file, the data file in %APPDATA%, and says so.
test_the_default_data_file_is_the_notes_own() {
    local user
    user=$(id -un)
    local roaming=$WINEPREFIX/drive_c/users/$user/AppData/Roaming
    [ -d "$roaming" ] || fail "no roaming folder in the prefix"
    rm -f "$roaming/$DATA_FILE_NAME"
    notes check
    expect_eq "$NOTES_EXIT" 2 "check of a missing default file"
    expect_eq "$(head -n 1 "$E2E_CASE_DIR/notes.err.txt")" \
        "vintu-notes: using C:\\users\\$user\\AppData\\Roaming\\$DATA_FILE_NAME" "the message"
    two_page_file "$roaming"
    notes export --page 2
    expect_eq "$NOTES_EXIT" 0 "export of the default file"
    expect_eq "$(head -n 1 "$E2E_CASE_DIR/notes.out" | tr -d '\r')" "second page" "page 2's first line"
    rm -f "$roaming/$DATA_FILE_NAME"
}

# Paths are Unicode on Windows: a folder name outside the ANSI code page serves like any other.
test_a_folder_outside_the_ansi_code_page_serves_like_any_other() {
    local dir=$E2E_CASE_DIR/заметки
    mkdir -p "$dir"
    printf 'Привет? no: caf\xc3\xa9\n' >"$dir/in.txt"
    notes import "$(winpath "$dir/in.txt")" "$(winpath "$dir/$DATA_FILE_NAME")" --replace
    expect_eq "$NOTES_EXIT" 0 "import's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    grep -q '6 characters written as ?' "$E2E_CASE_DIR/notes.out" || fail "$(cat "$E2E_CASE_DIR/notes.out")"
    notes export "$(winpath "$dir/$DATA_FILE_NAME")" -o "$(winpath "$dir/out.txt")"
    expect_eq "$NOTES_EXIT" 0 "export's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    expect_eq "$(head -n 1 "$dir/out.txt")" "??????? no: café" "the line back"
}

# A new file's place is where the window opens on the primary monitor at its scale: at 192 DPI
# the window is 448 x 512, centred at 288, 128 on the 1024 x 768 screen. The prefix is left at
# 96 DPI, as the other cases expect.
test_an_import_places_the_window_centred_at_the_monitors_scale() {
    local data
    data=$(appdata_dir data)
    trap 'e2e_sweep "$E2E_CASE_DIR"; notes_dpi 96' EXIT
    notes_dpi 192 || fail "could not set LogPixels"
    printf 'scaled\n' >"$E2E_CASE_DIR/in.txt"
    notes import "$(winpath "$E2E_CASE_DIR/in.txt")" "$(winpath "$data/$DATA_FILE_NAME")"
    expect_eq "$NOTES_EXIT" 0 "import's exit code"
    expect_eq "$(head -c 22 "$data/$DATA_FILE_NAME" | tr -s ' ' | sed 's/ $//')" "288 128 1" "header"
    start_note "$data"
    expect_eq "$WIN_X $WIN_Y $WIN_W" "288 128 448" "the window at the imported place"
    end_note
}

notes_dpi() {  # DPI: every program started from now on reads it
    timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" \
        /f >/dev/null 2>&1
}

# find and list read the file as the note wrote it: a word typed on a new page is found with
# its page and line, so is an accented word of the help page the note set up, and list marks the
# page the note showed last.
test_find_and_list_read_the_file_the_note_wrote() {
    local data file
    data=$(appdata_dir data)
    start_note "$data"
    keys Next T e a space a t space 4
    wait_until 5 line_is "$data/$DATA_FILE_NAME" 2 1 'Tea at 4' || fail "the typing is not in the file"
    end_note
    file=$(winpath "$data/$DATA_FILE_NAME")
    notes find 'TEA' "$file" -i
    expect_eq "$NOTES_EXIT" 0 "find's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    expect_eq "$(tr -d '\r' <"$E2E_CASE_DIR/notes.out")" "2:1:Tea at 4" "what find -i found"
    notes find 'kopiëren' "$file"
    expect_eq "$(tr -d '\r' <"$E2E_CASE_DIR/notes.out")" "1:6:kopiëren en plakken kan." \
        "an accented word of the help page"
    notes find 'thé' "$file"
    expect_eq "$NOTES_EXIT" 1 "find's exit code without a match"
    notes list "$file"
    expect_eq "$NOTES_EXIT" 0 "list's exit code ($(cat "$E2E_CASE_DIR/notes.err.txt"))"
    expect_eq "$(tr -d '\r' <"$E2E_CASE_DIR/notes.out")" \
        "$(printf '  1  Vintu v1.06 Notitieblok.\n* 2  Tea at 4')" "the list of pages"
}

# In a real console each character arrives whole: UTF-8 written a byte at a time would show
# every box-drawing and accented character as U+FFFD.
test_a_console_shows_whole_characters() {
    local data
    data=$(appdata_dir data)
    two_page_file "$data"
    timeout 60 wine "$E2E_HELPERS/console_read.exe" "$(winpath "$E2E_CASE_DIR/console.txt")" \
        "$(winpath "$NOTES")" export "$(winpath "$data/$DATA_FILE_NAME")" --page 2 >/dev/null 2>&1
    expect_eq "$?" 0 "export's exit code on the console"
    expect_eq "$(head -n 2 "$E2E_CASE_DIR/console.txt")" "$(printf 'second page\n╔═╗ café')" \
        "what the console shows"
}

# Double-clicked in Explorer the program has a console of its own, which closes when it ends:
# with no arguments it shows the help there and waits for a key.
test_on_a_console_of_its_own_the_help_waits_for_a_key() {
    local shown=$E2E_CASE_DIR/console.txt
    timeout 90 wine "$E2E_HELPERS/console_read.exe" --own "$(winpath "$shown")" "$(winpath "$NOTES")" \
        >/dev/null 2>&1
    expect_eq "$?" 0 "the exit code after the key ($(cat "$shown" 2>/dev/null))"
    grep -q '^Usage: vintu-notes VERB' "$shown" || fail "no help on the console: $(cat "$shown")"
    grep -q '^Press a key to close this window\.' "$shown" || fail "no request for a key"
    # The whole help ran past the first screen, so the verbs had scrolled away above it.
    local rows verb
    rows=$(wc -l <"$shown")
    [ "$rows" -le 25 ] || fail "the help runs over one screen of 25 rows: $rows"
    for verb in export import check find list help; do
        grep -q "^  $verb " "$shown" || fail "$verb is not on the first screen"
    done
}

# A data file that another program holds open without sharing was "Permission denied".
test_a_file_another_program_holds_open_is_said_to_be_open_there() {
    local data file out=$E2E_CASE_DIR/hold.out
    data=$(appdata_dir data)
    file=$data/$DATA_FILE_NAME
    write_pages "$file" 1
    wine "$E2E_HELPERS/hold_file.exe" "$(winpath "$file")" 20000 >"$out" 2>/dev/null &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 10 grep -q held "$out" || fail "the helper could not hold the file"
    local verb
    for verb in export check; do
        notes "$verb" "$(winpath "$file")"
        expect_eq "$NOTES_EXIT" 2 "$verb's exit code"
        grep -q "$DATA_FILE_NAME is open in another program" "$E2E_CASE_DIR/notes.err.txt" ||
            fail "$verb: $(cat "$E2E_CASE_DIR/notes.err.txt")"
    done
}
