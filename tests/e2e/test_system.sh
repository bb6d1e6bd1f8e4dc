# What the note takes from the system and from other programs, and what it leaves them: one note
# per data file however APPDATA spells its folder, DPI messages it cannot trust, a saved place
# that would show only a corner, and the screen-saver setting.

OUTSIDER=$E2E_HELPERS/outsider.exe

# The note's Linux process: its peak and present memory in kB, "HWM RSS".
note_memory_kb() {
    local pid
    pid=$(note_linux_pid) || return 1
    awk '/^VmHWM:/ { hwm = $2 } /^VmRSS:/ { rss = $2 } END { print hwm, rss }' \
        "/proc/$pid/status"
}

in_front() {  # the class of the window in front, as Windows says
    timeout 10 wine "$OUTSIDER" foreground 2>/dev/null | tr -d '\r'
}

# The data folder's spellings that once gave a second note on the same file: a trailing
# backslash, "\.\", "\..\" and forward slashes.
spellings_of() {  # WINDOWS_FOLDER NAME: one spelling a line
    printf '%s\n' "$1\\" "$1\\." "$1\\..\\$2" "${1//\\//}"
}

test_every_spelling_of_the_folder_gives_one_note_and_import_refuses() {
    local data win first spelling
    data=$(appdata_dir data)
    win=$(winpath "$data")
    printf 'replaced\n' >"$E2E_CASE_DIR/new.txt"
    start_note "$data"
    first=$E2E_PID
    local note_wid=$E2E_WID
    keys Next q
    wait_until 2 output_is 71 file_bytes "$data/$DATA_FILE_NAME" "$(page_line 2 1)" 1
    local before
    before=$(md5sum <"$data/$DATA_FILE_NAME")
    while read -r spelling; do
        start_program "$(appdata_dir other)" "$E2E_HELPERS/bare_window.exe" 16
        local other=$E2E_WINPID
        wait_window bare_window || fail "no other window"
        focus_window "$E2E_WID" || fail "the other window takes no focus"
        expect_soon 5 "$BARE_CLASS" "the window in front before a start with $spelling" in_front
        start_program "$spelling" "$E2E_WIN/vintu.exe"
        wait_exit 5 || fail "a second note runs with APPDATA $spelling"
        expect_eq "$E2E_EXIT" 0 "exit code of the second note with APPDATA $spelling"
        expect_soon 5 "$VINTU_CLASS" "the window in front after a start with $spelling" in_front
        window_info "$VINTU_CLASS" || fail "the first window is gone"
        expect_eq "$WIN_COUNT" 1 "windows of the note after a start with $spelling"
        stop_program "$other"
        wait_windows_gone "$BARE_CLASS"
        start_program "$spelling" "$E2E_WIN/vintu-notes.exe" import \
            "$(winpath "$E2E_CASE_DIR/new.txt")" --force
        wait_exit 60 || fail "import with APPDATA $spelling does not end"
        expect_eq "$E2E_EXIT" 3 "import's exit code with APPDATA $spelling while the note runs"
    done < <(spellings_of "$win" data)
    kill -0 "$first" 2>/dev/null || fail "the first note ended"
    expect_eq "$(md5sum <"$data/$DATA_FILE_NAME")" "$before" "data file"
    E2E_PID=$first
    focus_window "$note_wid" || fail "the first window takes no focus"
    end_note
}

# Messages that any program may send the window: no place, a place that cannot be read, a DPI
# of 9600. Once the first one ended the note at once, and the last had it ask for gigabytes.
test_dpi_messages_another_program_sends_leave_the_note_working() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    local note_wid=$E2E_WID
    timeout 60 wine "$OUTSIDER" messages "$VINTU_CLASS" >"$E2E_CASE_DIR/outsider.out" 2>&1 ||
        fail "could not send the messages: $(cat "$E2E_CASE_DIR/outsider.out")"
    window_info "$VINTU_CLASS" || fail "the window is gone after the messages"
    expect_eq "$WIN_W $WIN_H" "224 256" "the window's size after the messages"
    focus_window "$note_wid" || fail "the window takes no focus after the messages"
    keys Next w
    wait_until 2 output_is 77 file_bytes "$data/$DATA_FILE_NAME" "$(page_line 2 1)" 1 ||
        fail "the typed key is not saved after the messages"
    local hwm rss
    read -r hwm rss <<<"$(note_memory_kb)" || fail "no process of the note"
    echo "memory of the note: VmHWM $hwm kB, VmRSS $rss kB"
    [ "$hwm" -lt 65536 ] || fail "the note's memory peaked at $hwm kB"
    end_note
}

# Header places that leave only a corner of the window on the 1024 x 768 screen.
CORNER_PLACES=(
    "1023 767"
    "-200 -240"
    "1000 -230"
)

write_header_place() {  # FILE X Y
    printf '%-22s\r\n' "$2 $3 1" | dd of="$1" bs=24 count=1 conv=notrunc status=none
}

test_a_saved_place_that_shows_only_a_corner_opens_centred() {
    local data place
    data=$(appdata_dir data)
    start_note "$data"
    end_note
    for place in "${CORNER_PLACES[@]}"; do
        write_header_place "$data/$DATA_FILE_NAME" $place
        start_note "$data"
        expect_eq "$(window_place)" "$CENTRE_X $CENTRE_Y" "the place after a header of $place"
        give_time   # for a move that must not come
        expect_eq "$(window_place)" "$CENTRE_X $CENTRE_Y" "the place a moment later ($place)"
        end_note
        expect_eq "$(header_place "$data/$DATA_FILE_NAME")" "$CENTRE_X $CENTRE_Y" \
            "the place saved after a header of $place"
    done
}

# The screen saver is the user's: the setting other programs read stays what it was while the
# note runs and after it. The setting is switched on first, for this session, so that a note
# that switched it off would show.
test_the_screen_saver_setting_stays_while_the_note_runs() {
    local data was
    data=$(appdata_dir data)
    was=$(timeout 10 wine "$OUTSIDER" screensaver | tr -d '\r')
    trap 'e2e_sweep "$E2E_CASE_DIR"; timeout 10 wine "$OUTSIDER" screensaver "$was" >/dev/null' EXIT
    expect_eq "$(timeout 10 wine "$OUTSIDER" screensaver 1 | tr -d '\r')" 1 "the setting before"
    start_note "$data"
    give_time   # for a change that must not come
    expect_eq "$(timeout 10 wine "$OUTSIDER" screensaver | tr -d '\r')" 1 "the setting while the note runs"
    keys F3
    wait_until 5 output_is "1 1" stacking || fail "F3 did not reopen the window on top"
    expect_eq "$(timeout 10 wine "$OUTSIDER" screensaver | tr -d '\r')" 1 "the setting after a reopening"
    find_window vintu && focus_window "$E2E_WID" || fail "the reopened window takes no focus"
    end_note
    expect_eq "$(timeout 10 wine "$OUTSIDER" screensaver | tr -d '\r')" 1 "the setting after the note"
}

# A flood of posted messages once stopped the note answering: the window thread emptied the
# whole queue with the screen lock held, so 10,000 posted key-downs left it taking no input for
# about 10 s (typed keys lost, Esc ignored). Now it takes the user's input first and the rest a
# batch at a time: keys typed during the flood are typed, Esc ends the note, and the key ring's
# bound keeps the note's memory flat. The case says how long each key and Esc took (a figure
# for the log, not a bound: the machine may be busy).
test_a_flood_of_posted_keys_leaves_typing_and_esc_working() {
    local kind data before after key took=() esc
    for kind in keydown char; do
        data=$(appdata_dir "data-$kind")
        write_blank_note "$data"
        start_note "$data"
        before=$(note_memory_kb) || fail "no memory figures of the note"
        timeout 60 wine "$OUTSIDER" flood "$VINTU_CLASS" 10000 "$kind" \
            >"$E2E_CASE_DIR/flood.out" 2>&1 || fail "could not post: $(cat "$E2E_CASE_DIR/flood.out")"
        took=()
        for key in a b c; do
            took+=("$(ms_until 2000 typed_last "$data/$DATA_FILE_NAME" "$key" -- timeout 5 xdotool key "$key")")
            sleep 0.04
        done
        expect_soon 2 abc "keys typed during the flood of $kind" page_text "$data/$DATA_FILE_NAME" 1 3
        after=$(note_memory_kb) || fail "no memory figures of the note after the keys"
        esc=$(ms_until 2000 program_ended -- hold_key Escape 100)
        wait_exit 2 || fail "still running 2 s after Esc during the flood of $kind"
        expect_eq "$E2E_EXIT" 0 "exit code after the flood of $kind"
        echo "flood of $kind: keys a b c in the file after ${took[*]} ms; Esc's press (held 100 ms) to the end $esc ms; memory (peak, now) $before -> $after kB"
        # Flat: the flood leaves the note within 4 MiB of what it used before.
        [ "${after#* }" -le $((${before#* } + 4096)) ] || fail "memory grew from $before to $after kB"
    done
}

typed_last() {  # FILE KEY: the text typed so far on page 1 (its first three cells) ends with KEY
    [[ $(page_text "$1" 1 3 | tr -d ' ') == *"$2" ]]
}

ms_until() {  # LIMIT_MS CHECK... -- ACTION...: runs ACTION, then prints how many ms passed from
              # its start until CHECK succeeded (polled every 5 ms), or LIMIT_MS when it never did
    local check=() start now
    while [ "$1" != -- ]; do check+=("$1"); shift; done
    shift
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1
    while ! "${check[@]:1}"; do
        now=${EPOCHREALTIME/[.,]/}
        [ $(((now - start) / 1000)) -ge "${check[0]}" ] && { echo "${check[0]}"; return; }
        sleep 0.005
    done
    now=${EPOCHREALTIME/[.,]/}
    echo $(((now - start) / 1000))
}
