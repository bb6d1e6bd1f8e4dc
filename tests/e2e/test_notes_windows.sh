# vintu-notes.exe on the paths Windows users take: text that PowerShell or Notepad wrote as
# UTF-16, the users' README's cmd commands in a profile whose folder name holds a blank, and an
# export that the user interrupts with Ctrl+C.

ROOT=$(cd "$E2E_DIR/../.." && pwd)
NOTES=$E2E_WIN/vintu-notes.exe

notes() {  # ARGS...: vintu-notes.exe; exit code in NOTES_EXIT, messages in notes.err
    timeout 60 wine "$NOTES" "$@" >"$E2E_CASE_DIR/notes.out" 2>"$E2E_CASE_DIR/notes.err"
    NOTES_EXIT=$?
}

# PowerShell 5.1's > and Out-File, and Notepad's "Unicode", write UTF-16 with a byte order mark
# and CR LF: the import makes the same data file as from the text's UTF-8.
test_utf16_with_its_mark_imports_as_its_utf8_does() {
    local dir=$E2E_CASE_DIR kind
    printf 'Caf\xc3\xa9 \xe2\x95\x91 na\xc3\xafve\r\nname\t555\r\n\x0c\r\npage two\r\n' >"$dir/utf8.txt"
    iconv -f UTF-8 -t UTF-16 "$dir/utf8.txt" >"$dir/utf16.txt" || fail "no iconv"
    { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE "$dir/utf8.txt"; } >"$dir/utf16be.txt"
    expect_eq "$(head -c 2 "$dir/utf16.txt" | od -An -tx1 | tr -d ' ')" fffe "iconv's mark"
    for kind in utf8 utf16 utf16be; do
        notes import "$(winpath "$dir/$kind.txt")" "$(winpath "$dir/$kind.dat")"
        expect_eq "$NOTES_EXIT" 0 "import of $kind ($(cat "$dir/notes.err"))"
    done
    expect_eq "$(file_size "$dir/utf8.dat")" 744 "two pages from the UTF-8 text"
    cmp -s "$dir/utf8.dat" "$dir/utf16.dat" || fail "UTF-16 (little end first) imports otherwise"
    cmp -s "$dir/utf8.dat" "$dir/utf16be.dat" || fail "UTF-16 (big end first) imports otherwise"
}

# Ctrl+C while export -o writes: no OUT.new of many MB is left behind, and no part of OUT; the
# program ends as Ctrl+C ends a program (STATUS_CONTROL_C_EXIT, whose low byte is 0x3A).
test_ctrl_c_during_an_export_leaves_no_part_of_its_file() {
    local dir=$E2E_CASE_DIR
    printf '400 256 1             \r\n' >"$dir/$DATA_FILE_NAME"
    truncate -s 1G "$dir/$DATA_FILE_NAME"   # sparse: its export writes for many seconds
    timeout 90 wine "$E2E_HELPERS/console_interrupt.exe" "$(winpath "$dir/out.txt.new")" \
        "$(winpath "$NOTES")" export "$(winpath "$dir/$DATA_FILE_NAME")" -o "$(winpath "$dir/out.txt")" \
        >/dev/null 2>&1
    local code=$?
    [ "$code" -ne 124 ] || fail "the export ended before Ctrl+C, or Ctrl+C could not be pressed"
    expect_eq "$code" 58 "the exit code after Ctrl+C"
    [ ! -e "$dir/out.txt.new" ] || fail "out.txt.new is left ($(file_size "$dir/out.txt.new") bytes)"
    [ ! -e "$dir/out.txt" ] || fail "a part of the export was kept as out.txt"
}

# ---- The users' README in cmd

# The README's command lines for cmd, in order: its lines indented by two blanks that start
# with a command a user types (a usage line with [ ] is no command).
readme_cmd_lines() {
    tr -d '\r' <"$ROOT/docs/README.txt" |
        grep -E '^  (vintu-notes|copy|del|notepad) ' | grep -v '\['
}

# Every path with %APPDATA% or $env:APPDATA is in quotes, in cmd and in PowerShell alike.
unquoted_paths() {
    tr -d '\r' <"$ROOT/docs/README.txt" | grep -E '^  ' | sed 's/"[^"]*"//g' |
        grep -E '%APPDATA%|\$env:APPDATA'
}

# Runs LINE with cmd in the current folder, with APPDATA in the profile with a blank; its exit
# code. The line is a batch file's only line, as the user types it.
run_cmd_line() {  # APPDATA LINE
    printf '@echo off\r\n%s\r\nexit /b %%errorlevel%%\r\n' "$2" >step.cmd
    timeout 60 wine "$E2E_HELPERS/launch.exe" "$(winpath "$1")" 'C:\windows\system32\cmd.exe' \
        /c step.cmd >>"$E2E_CASE_DIR/cmd.log" 2>&1
}

# A data file whose page 1 holds "phone", with a backup of three pages whose last line holds a
# tab byte (damage that check --repair mends).
readme_fixture() {  # ROAMING
    printf 'phone 555 1234\n' >"$E2E_CASE_DIR/one.txt"
    printf 'old\n\f\nolder\n\f\npage three\n' >"$E2E_CASE_DIR/three.txt"
    "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/one.txt" "$1/$DATA_FILE_NAME" >/dev/null 2>&1 &&
        "$E2E_NATIVE/vintu-notes" import "$E2E_CASE_DIR/three.txt" "$1/_vintu_.bak" >/dev/null 2>&1 ||
        fail "no fixture"
    printf '\t' | dd of="$1/_vintu_.bak" bs=1 seek=$((24 + 2 * 360 + 24 + 13 * 24 + 3)) conv=notrunc 2>/dev/null
}

test_the_readmes_cmd_lines_run_as_written_in_a_profile_with_a_blank() {
    local found
    found=$(unquoted_paths)
    [ -z "$found" ] || fail "paths without quotes in README.txt: $found"
    local roaming="$E2E_CASE_DIR/Users/John Smith/AppData/Roaming"
    local here=$E2E_CASE_DIR/vintu stick=$E2E_CASE_DIR/stick
    mkdir -p "$roaming" "$here" "$stick"
    cp "$NOTES" "$here/"
    # Notepad as the user would have it: this one closes at once, leaving the text as it is.
    printf '@exit /b 0\r\n' >"$here/notepad.cmd"
    # Drive E: is the USB stick of the README's move to a new PC.
    local drive=$WINEPREFIX/dosdevices/e:
    [ ! -e "$drive" ] || fail "drive E: is taken in the prefix"
    ln -s "$stick" "$drive"
    trap 'rm -f "$drive"; e2e_sweep "$E2E_CASE_DIR"' EXIT
    readme_fixture "$roaming"
    local line code count=0
    cd "$here" || fail "no folder"
    while IFS= read -r line; do
        echo "> $line" >>"$E2E_CASE_DIR/cmd.log"
        run_cmd_line "$roaming" "${line#  }"
        code=$?
        count=$((count + 1))
        case $line in
            "  vintu-notes check"*) [ "$code" -le 1 ] ;;   # 1: it found the damage it repairs
            *) [ "$code" -eq 0 ] ;;
        esac || fail "exit code $code of:$line (see cmd.log: $(tail -n 3 "$E2E_CASE_DIR/cmd.log"))"
    done < <(readme_cmd_lines)
    [ "$count" -ge 10 ] || fail "only $count command lines found in README.txt"
    ! grep -q 'not expected\|unknown option\|cannot find\|no data file' "$E2E_CASE_DIR/cmd.log" ||
        fail "a command was misread: $(cat "$E2E_CASE_DIR/cmd.log")"
    [ -s "$here/notes.txt" ] && [ -s "$here/page3.txt" ] || fail "the exports were not written"
    expect_eq "$(head -n 1 "$here/page3.txt" | tr -d '\r')" "page three" "page 3 of the backup"
    [ -s "$stick/$DATA_FILE_NAME" ] || fail "the notes did not reach the stick"
    expect_eq "$(cd "$roaming" && ls)" "" "what is left after deleting everything"
}
