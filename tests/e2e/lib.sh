# Helpers for the end-to-end test files, sourced by every test case (see README.md).
#
# The runner exports DISPLAY (its private Xvfb), WINEPREFIX (its private prefix), E2E_WIN (the
# Windows build tree, vintu.exe and e2e/*.exe), E2E_NATIVE (the native tree) and E2E_CASE_DIR (an
# empty folder of this test case, kept when the case fails). Every wait here is bounded.
#
# Results of the last call go into plain variables, so call these helpers directly, not in $( ):
#   start_program / start_vintu   E2E_PID (the launcher's pid), E2E_WINPID (the program's)
#   wait_exit                     E2E_EXIT
#   wait_window                   E2E_WID (the X window)
#   window_info / wait_window_info WIN_X WIN_Y WIN_W WIN_H WIN_TOPMOST WIN_COUNT
#
# A test waits for what it checks with wait_until (a file's bytes, a window's state, a picture);
# a fixed pause stays only where it is a person's timing or gives a change that must not come
# the time to show.

E2E_HELPERS=${E2E_WIN:-}/e2e
# The program's facts, as the build writes them from its headers (tests/e2e/README.md lists
# them): DATA_FILE_NAME, CENTRE_X CENTRE_Y (where the window opens), TEXT_COLOUR, the record
# layout (RECORD_SIZE, RECORDS_PER_PAGE, RECORD_TEXT_LENGTH, LINES_PER_PAGE, LINE_LENGTH) and
# the rest.
if [ -f "$E2E_HELPERS/facts.sh" ]; then
    source "$E2E_HELPERS/facts.sh"
else
    echo "missing $E2E_HELPERS/facts.sh (run ./dev build)" >&2
fi
# The class names of the windows the tests look for.
VINTU_CLASS=${VINTU_CLASS:-vintu}
BARE_CLASS=vintu_bare_window
DESKTOP_COLOUR=336699
# The script files that the scripted runner and the tests here both play.
SCENARIOS=${E2E_DIR:-}/../scenarios

E2E_LAUNCHES=0
# What start_program runs the launcher under: nothing, or a tracer (start_vintu_with_backup_held).
E2E_TRACER=()

# ---- Outcome

fail() {  # MESSAGE: ends the test case as failed
    echo "FAIL: $*" >&2
    exit 1
}

expect_eq() {  # ACTUAL EXPECTED WHAT
    [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

sleep_ms() {  # N
    sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"
}

# ---- Waiting

wait_until() {  # SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; 1 if it never
                # did within SECONDS (whole seconds)
    local now=${EPOCHREALTIME/[.,]/}
    local deadline=$((now + $1 * 1000000))
    shift
    while ! "$@"; do
        now=${EPOCHREALTIME/[.,]/}
        if [ "$now" -ge "$deadline" ]; then
            echo "waited in vain: $*" >&2
            return 1
        fi
        sleep 0.05
    done
}

output_is() {  # EXPECTED COMMAND...: COMMAND prints EXPECTED. COMMAND runs in a subshell:
               # what it sets (WIN_X and the like) does not reach the caller.
    [ "$("${@:2}")" = "$1" ]
}

expect_soon() {  # SECONDS EXPECTED WHAT COMMAND...: expect_eq on COMMAND's output, once it is
                 # EXPECTED or SECONDS have passed
    wait_until "$1" output_is "$2" "${@:4}"
    expect_eq "$("${@:4}")" "$2" "$3"
}

# The time a change that must not come is given to show: what is absent cannot be waited for.
give_time() { sleep 0.3; }

# Nothing shows when a note's poll loop starts, so a window just opened is given this long
# before input it must see: keys that queue up before the first poll are dropped.
let_the_loop_start() { sleep 0.2; }

# ---- Programs

winpath() {  # UNIX_PATH: the same place as Wine's drive Z: names it
    local p
    p=$(realpath -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}

appdata_dir() {  # NAME: makes and prints a fresh application-data folder of this case
    local dir=$E2E_CASE_DIR/$1
    mkdir -p "$dir"
    printf '%s\n' "$dir"
}

# An APPDATA that already is a Windows path ("Z:\...") is passed as it is spelt.
start_program() {  # APPDATA EXE [ARGS...]: runs EXE through the launcher with that APPDATA
    local appdata=$1 exe=$2
    shift 2
    [[ $appdata == [A-Za-z]:* ]] || appdata=$(winpath "$appdata")
    local out line code try
    # Wine's loader itself now and then ends with 1 before the launcher runs, and in a busy
    # prefix Wine now and then refuses the start (125, the launcher's error beside the case's
    # log): nothing was started then, so it is started once more. A start that fails twice fails.
    for try in 1 2; do
        out=$E2E_CASE_DIR/launch.$((++E2E_LAUNCHES))
        "${E2E_TRACER[@]}" wine "$E2E_HELPERS/launch.exe" "$appdata" "$(winpath "$exe")" "$@" \
            >"$out" 2>"$out.err" &
        E2E_PID=$!
        E2E_WINPID=
        echo "$E2E_PID" >>"$E2E_CASE_DIR/pids"
        wait_until 10 launcher_done "$out" || fail "no pid from the launcher of $exe within 10 s"
        line=$(head -n 1 "$out" 2>/dev/null | tr -d '\r')
        [ -n "$line" ] && break
        wait "$E2E_PID"
        code=$?
        [ "$try" -eq 2 ] && fail "could not start $exe: the launcher ended with exit code $code"
    done
    E2E_WINPID=${line#pid }
    echo "$E2E_WINPID" >>"$E2E_CASE_DIR/winpids"
}

launcher_done() {  # OUT: the launcher wrote the program's pid there, or it ended without
    [ -n "$(head -n 1 "$1" 2>/dev/null)" ] || ! kill -0 "$E2E_PID" 2>/dev/null
}

start_vintu() {  # APPDATA: starts build/win/vintu.exe with its data file in APPDATA
    start_program "$1" "$E2E_WIN/vintu.exe"
}

wait_exit() {  # [SECONDS=10]: waits for the last started program; its exit code in E2E_EXIT
    wait_until "${1:-10}" program_ended || return 1
    wait "$E2E_PID"
    E2E_EXIT=$?
    return 0
}

program_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }

stop_program() {  # [WINPID=E2E_WINPID]: ends a started program at once
    timeout 10 wine "$E2E_HELPERS/probe.exe" kill "${1:-$E2E_WINPID}" >/dev/null 2>&1
}

e2e_sweep() {  # CASE_DIR: ends whatever the case started and left running
    local pid
    # First a tracer's own tracees (strace ends them with it): a tracer that holds a call hears
    # a plain kill only after the hold, and a process it holds ends only once it lets go.
    if [ -f "$1/tracers" ]; then
        while read -r pid; do kill -9 "$pid" 2>/dev/null; done <"$1/tracers"
    fi
    if [ -f "$1/winpids" ]; then
        while read -r pid; do stop_program "$pid"; done <"$1/winpids"
    fi
    if [ -f "$1/pids" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null; done <"$1/pids"
    fi
    if [ -f "$1/mounts" ]; then
        while read -r pid; do umount -l "$pid" 2>/dev/null; done <"$1/mounts"
    fi
}

full_disk_dir() {  # NAME: makes and prints an application-data folder on a small file system
    local dir=$E2E_CASE_DIR/$1   # of its own (64 KiB, as root), unmounted when the case ends
    mkdir -p "$dir"
    mount -t tmpfs -o size=64k tmpfs "$dir" || fail "cannot mount a small tmpfs (needs root)"
    echo "$dir" >>"$E2E_CASE_DIR/mounts"
    printf '%s\n' "$dir"
}

fill_disk() {  # FOLDER: fills its file system to the last byte
    head -c 1M /dev/zero >"$1/filler" 2>/dev/null
    [ "$(df --output=avail "$1" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk is not full"
}

# ---- Windows

wait_window() {  # TITLE [SECONDS=10]: waits until a visible X window has that title
    wait_until "${2:-10}" find_window "$1"
}

find_window() {  # TITLE: the newest visible X window of that title in E2E_WID
    E2E_WID=$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
    [ -n "$E2E_WID" ]
}

window_info() {  # CLASS: what Windows says of the first visible window of that class
    local info
    info=$(timeout 10 wine "$E2E_HELPERS/probe.exe" where "$1" 2>/dev/null | tr -d '\r')
    [ -n "$info" ] || return 1
    read -r WIN_X WIN_Y WIN_W WIN_H WIN_TOPMOST WIN_COUNT <<<"$info"
}

wait_window_info() {  # CLASS [SECONDS=10]
    wait_until "${2:-10}" window_info "$1"
}

no_window() {  # CLASS: Windows shows no window of that class
    ! window_info "$1"
}

wait_windows_gone() {  # CLASS...: waits until no window of these classes is left
    local class
    for class in "$@"; do wait_until 5 no_window "$class"; done
}

window_place() {  # where Windows says the note's window is, "X Y"
    window_info "$VINTU_CLASS" && echo "$WIN_X $WIN_Y"
}

stacking() {  # the note's windows and whether the first is topmost, "COUNT TOPMOST"
    window_info "$VINTU_CLASS" && echo "$WIN_COUNT $WIN_TOPMOST"
}

# A `wine reg` started while the previous case's programs are still ending can fail without
# writing anything: the value is read back, and written again until it reads as asked (3 tries).
write_dpi() {  # DPI: every program started from now on reads it
    local try
    for try in 1 2 3; do
        timeout 30 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" \
            /f >/dev/null 2>>"${E2E_CASE_DIR:-/tmp}/reg.err"
        [ "$(read_dpi)" = "$1" ] && return 0
    done
    cat "${E2E_CASE_DIR:-/tmp}/reg.err" >&2
    return 1
}

read_dpi() {  # the LogPixels value as a decimal number
    local hex
    hex=$(timeout 30 wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null |
        tr -d '\r' | sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-fA-F]*\).*/\1/p')
    [ -n "$hex" ] && echo $((16#$hex))
}

focus_window() {  # WID: activates the window and confirms it has the focus
    wait_until 5 activate_window "$1"
}

activate_window() {  # WID
    timeout 3 xdotool windowactivate --sync "$1" >/dev/null 2>&1
    [ "$(timeout 5 xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

close_window() {  # TITLE: a close request as the system sends it
    timeout 5 wmctrl -c "$1"
}

# ---- Keys and mouse (to the focused window)

start_note() {  # APPDATA: the note up, its window found and focused, its place in WIN_X WIN_Y
    start_vintu "$1"
    wait_window vintu || fail "no window titled vintu"
    focus_window "$E2E_WID" || fail "the window takes no focus"
    wait_window_info "$VINTU_CLASS" || fail "no window of class $VINTU_CLASS"
    let_the_loop_start
}

end_note() {  # Esc as a person presses it; the note must end with exit code 0
    press_escape
    wait_exit 5 || fail "still running 5 s after Esc"
    expect_eq "$E2E_EXIT" 0 "exit code"
}

keys() {  # KEY...: xdotool key names, one key after the other, 60 ms apart
    timeout 30 xdotool key --delay 60 "$@"
    sleep 0.06
}

hold_key() {  # KEY [MS=100]: down, held, up, as a person presses it
    timeout 5 xdotool keydown "$1"
    sleep_ms "${2:-100}"
    timeout 5 xdotool keyup "$1"
    sleep 0.06
}

press_escape() { hold_key Escape 100; }

# MODIFIERS KEY: e.g. "shift ctrl" Right, held across the key; "" for none. Escape is held 100 ms,
# as the note sees it only held.
with_modifiers() {
    local m args=()
    for m in $1; do args+=(keydown "$m"); done
    [ -n "$1" ] && args+=(sleep 0.04)
    if [ "$2" = Escape ]; then args+=(keydown Escape sleep 0.1 keyup Escape)
    else args+=(key "$2"); fi
    [ -n "$1" ] && args+=(sleep 0.04)
    for m in $1; do args+=(keyup "$m"); done
    timeout 5 xdotool "${args[@]}"
    sleep 0.06
}

type_char() {  # CHARACTER (UTF-8)
    timeout 5 xdotool type --delay 40 "$1"
    sleep 0.06
}

button_number() {  # left|middle|right or 1|2|3
    case $1 in left) echo 1 ;; middle) echo 2 ;; right) echo 3 ;; *) echo "$1" ;; esac
}

move_pointer() {  # X Y: screen pixels; returns once X has moved it
    # A --sync move waits for the pointer to move, so a move to where it already is would wait
    # until the timeout and drop whatever followed it.
    local at
    at=$(timeout 5 xdotool getmouselocation 2>/dev/null | sed -E 's/x:([-0-9]+) y:([-0-9]+).*/\1 \2/')
    [ "$at" = "$1 $2" ] || timeout 5 xdotool mousemove --sync "$1" "$2"
}

click() {  # BUTTON [X Y]: held 80 ms; X Y in screen pixels, else where the pointer is
    [ $# -ge 3 ] && move_pointer "$2" "$3"
    local b
    b=$(button_number "$1")
    timeout 5 xdotool mousedown "$b" sleep 0.08 mouseup "$b"
    sleep 0.06
}

# X Y: a left drag as a person makes it, from that screen pixel in ten moves of 5 across and 3
# down; the button goes up once the note's window (at WIN_X WIN_Y before) has followed them.
drag_from() {
    local i to="$((WIN_X + 50)) $((WIN_Y + 30))"
    move_pointer "$1" "$2"
    sleep 0.1
    timeout 5 xdotool mousedown 1
    sleep 0.1
    for ((i = 1; i <= 10; i++)); do
        move_pointer $(($1 + 5 * i)) $(($2 + 3 * i))
        sleep 0.05
    done
    wait_until 3 output_is "$to" window_place
    timeout 5 xdotool mouseup 1
}

# START DX DY: the note, started with a fresh data file, opens at START ("X Y W H"); a left drag
# from DX DY inside its window (drag_from) moves it by 50 across and 30 down, the header keeps
# the new place, and the next start opens there at the same size.
expect_drag_kept() {
    local data
    data=$(appdata_dir data)
    start_note "$data"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$1" "place and size at the start"
    local moved="$((WIN_X + 50)) $((WIN_Y + 30))" size="$WIN_W $WIN_H"
    drag_from $((WIN_X + $2)) $((WIN_Y + $3))
    window_info "$VINTU_CLASS" || fail "the window is gone"
    expect_eq "$WIN_X $WIN_Y" "$moved" "place after the drag"
    end_note
    expect_eq "$(header_place "$data/$DATA_FILE_NAME")" "$moved" "place in the header"
    start_note "$data"
    expect_eq "$WIN_X $WIN_Y $WIN_W $WIN_H" "$moved $size" "place and size at the next start"
    end_note
}

# X Y TOPMOST: a right click there reopens the note; expects one window, topmost or not, and
# gives the new one's loop its start. Its place is in WIN_X WIN_Y.
right_click_reopens() {
    click right "$1" "$2"
    wait_until 5 output_is "1 $3" stacking
    let_the_loop_start   # of the reopened note, which must see the next click
    wait_window_info "$VINTU_CLASS" || fail "no window after the right click"
    expect_eq "$WIN_COUNT $WIN_TOPMOST" "1 $3" "windows and topmost"
}

# play_script FILE: plays a script of the note's scripted runner to the focused window, one line
# a key, about 60 ms apart: a key name with optional shift+ / ctrl+ in front, "text C",
# "mouse left|right|middle", "idle N" (N passes of about 9 ms); # starts a comment.
play_script() {
    local line words
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%$'\r'}
        case $line in
        '' | '#'*) ;;
        'text '*) type_char "${line#text }" ;;
        *)
            read -r -a words <<<"$line"
            case ${words[0]} in
            mouse) click "${words[1]}" ;;
            idle) sleep_ms $((words[1] * 9)) ;;
            *) play_chord "${words[0]}" ;;
            esac
            ;;
        esac
    done <"$1"
    return 0
}

play_chord() {  # [shift+][ctrl+]KEY: the modifiers stay down across the key
    local key=$1 mods=
    while :; do
        case $key in
        shift+* | ctrl+*) mods+=" ${key%%+*}" key=${key#*+} ;;
        *) break ;;
        esac
    done
    with_modifiers "${mods# }" "$key"
}

# ---- The data file: records of RECORD_SIZE bytes; the header, then per page a cursor record and
# LINES_PER_PAGE lines. A header or cursor record is RECORD_TEXT_LENGTH characters, then CR LF.

cursor_record() {  # PAGE: the byte offset of the page's cursor record
    echo $((RECORD_SIZE * (RECORDS_PER_PAGE * ($1 - 1) + 1)))
}

page_record() {  # PAGE: the record number of its cursor record, as the header names the page
    echo $((RECORDS_PER_PAGE * $1 - LINES_PER_PAGE))
}

record() {  # NUMBERS: a header or cursor record holding them
    printf "%-${RECORD_TEXT_LENGTH}s\r\n" "$1"
}

blank_lines() {  # [TEXT]: a page's lines, TEXT at the start of the first and blanks after
    printf "%-$((LINES_PER_PAGE * LINE_LENGTH))s" "${1:-}"
}

# FILE PAGES [SHOWN=1] [WORD=page]: a data file with the window at the centre, page SHOWN shown,
# and page k's first line "WORD k".
write_pages() {
    {
        record "$CENTRE_X $CENTRE_Y $(page_record "${3:-1}")"
        for ((k = 1; k <= $2; k++)); do
            record "3 2"
            blank_lines "${4:-page} $k"
        done
    } >"$1"
}

line_text() {  # FILE PAGE LINE: that line of the page, LINE_LENGTH bytes
    tail -c +$(($(page_line "$2" "$3") + 1)) "$1" | head -c "$LINE_LENGTH"
}

# 1 while the window shows the save mark: TextColour pixels in the cell at column 1 of row 1.
save_mark() {
    window_info "$VINTU_CLASS" || return 1
    screenshot_rect "$WIN_X" "$WIN_Y" 8 16 "$E2E_CASE_DIR/mark.ppm" || return 1
    echo $(($(count_colour "$E2E_CASE_DIR/mark.ppm" "$TEXT_COLOUR") > 0))
}

page_line() {  # PAGE LINE: the byte offset of that line (1 to LINES_PER_PAGE) of the page
    echo $(($(cursor_record "$1") + LINE_LENGTH * $2))
}

page_text() {  # FILE PAGE COUNT: the first COUNT bytes of that page's text
    tail -c +$(($(page_line "$2" 1) + 1)) "$1" | head -c "$3"
}

write_blank_note() {  # FOLDER: a data file of one blank page, the caret at column 3 of row 2
    { record "$CENTRE_X $CENTRE_Y 1"; record "3 2"; blank_lines; } >"$1/$DATA_FILE_NAME"
}

file_size() { stat -c %s "$1"; }

file_bytes() {  # FILE OFFSET COUNT: those bytes as hex pairs
    od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'
}

record_numbers() {  # FILE OFFSET: the numbers of the header or cursor record there, one blank apart
    tail -c +$(($2 + 1)) "$1" | head -c "$RECORD_TEXT_LENGTH" | tr -s ' ' | sed 's/ $//'
}

header_place() {  # FILE: the window place of the header record, "X Y"
    record_numbers "$1" 0 | cut -d' ' -f1-2
}

# APPDATA: starts the note as start_vintu does, and holds its start's backup copy as soon as
# the temporary copy exists, until the case ends the note (a minute at most). strace runs the
# launcher and what it starts, and stops the note at its first fstatfs or lseek on the copy
# (its first look at the copy once made; at the latest the size check before it is kept), so
# the copy is under way for as long as the case needs, however fast the disk: cases that acted
# during a copy once missed it when it ended between two of their looks, or looked before the
# window was drawn. Only those calls stop the note (a seccomp filter), so its window and its
# other files run at their own speed. The note cannot go on past the hold: the case ends it
# with kill_held_note.
start_vintu_with_backup_held() {
    local temp
    temp=$(realpath -m "$1/_vintu_.bak.new")
    timeout 10 strace -qq -e trace=none true 2>/dev/null ||
        fail "strace cannot trace here, and only it can hold the copy"
    E2E_TRACER=(strace -f --seccomp-bpf -qq -e signal=none -e trace=fstatfs,lseek -P "$temp"
                -e inject=fstatfs,lseek:delay_enter=60s -o "$E2E_CASE_DIR/hold.trace")
    start_vintu "$1"
    E2E_TRACER=()
    echo "$E2E_PID" >>"$E2E_CASE_DIR/tracers"
    wait_until 20 test -e "$temp" || fail "no backup copy begun"
}

# SIGKILL to the held note, as a crash ends it, then to its tracer: a killed process that strace
# holds ends only once strace lets go of it (and strace lets go only when the hold is over), and
# strace's end ends the launcher too. Returns once Windows shows no note's window any more.
kill_held_note() {
    local pid
    pid=$(note_linux_pid) || fail "no vintu.exe process of this prefix"
    kill -9 "$pid" "$E2E_PID"
    wait_until 10 process_gone "$pid" || fail "the note still runs 10 s after the kill"
    wait_windows_gone "$VINTU_CLASS"
}

process_gone() {  # PID: ended (a zombie counts as ended)
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}

# ---- Clipboard (Wine shares it with X)

clipboard_text() {  # prints the clipboard's text (UTF-8)
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}

offer_clipboard() {  # FILE: offers its UTF-8 text for pasting until the case ends
    xclip -quiet -selection clipboard "$1" >/dev/null 2>&1 &
    echo $! >>"$E2E_CASE_DIR/pids"
    wait_until 5 output_is "$(cat "$1")" clipboard_text
}

# ---- Screens and pixels. Pictures are binary PPM files (P6, 8 bits a channel).

screenshot_rect() {  # X Y WIDTH HEIGHT FILE: that part of the screen as X shows it
    timeout 10 import -window root -crop "$3x$4+$1+$2" +repage -depth 8 "ppm:$5"
}

screenshot_window() {  # FILE: the window of the last window_info
    screenshot_rect "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" "$1"
}

solid_ppm() {  # WIDTH HEIGHT RRGGBB FILE: a picture of one colour
    local chunk=$E2E_CASE_DIR/.solid.$$ c=$3 i
    printf "\\x${c:0:2}\\x${c:2:2}\\x${c:4:2}" >"$chunk"
    for ((i = 0; i < 20; i++)); do cat "$chunk" "$chunk" >"$chunk.2" && mv "$chunk.2" "$chunk"; done
    { printf 'P6\n%d %d\n255\n' "$1" "$2"; head -c $(($1 * $2 * 3)) "$chunk"; } >"$4"
    rm -f "$chunk"
}

ppm_pixels() {  # FILE: one line "rrggbb" per pixel, top row first
    local header
    header=$(head -n 3 "$1" | wc -c)
    tail -c +$((header + 1)) "$1" | od -An -v -tx1 -w3 | tr -d ' '
}

pixel_at() {  # FILE X Y: prints the pixel's colour as rrggbb
    local width header
    width=$(sed -n '2{s/ .*//;p;q}' "$1")
    header=$(head -n 3 "$1" | wc -c)
    od -An -tx1 -j $((header + ($3 * width + $2) * 3)) -N 3 "$1" | tr -d ' \n'
}

count_colour() {  # FILE RRGGBB: how many pixels have that colour
    ppm_pixels "$1" | grep -c -i "^$2\$"
}

pixels_differ() {  # A B: prints how many pixels differ (pictures of the same size)
    local n
    n=$(compare -metric AE "$1" "$2" null: 2>&1)
    printf '%s\n' "${n%% *}"
}

window_shows() {  # EXPECTED: the window of the last window_info shows that picture now
    local shot=$E2E_CASE_DIR/.now.ppm
    screenshot_window "$shot" && [ "$(pixels_differ "$shot" "$1")" = 0 ]
}

expect_same_pixels() {  # ACTUAL EXPECTED WHAT
    local n
    n=$(pixels_differ "$1" "$2")
    [ "$n" = 0 ] || fail "$3: $n pixels differ (the pictures are kept with the case)"
}

# ---- Ending the note from outside, as a crash or a power cut does

note_linux_pid() {  # prints the Linux pid of the vintu.exe of this run's prefix; 1 when none
    local pid
    for pid in $(pgrep -f 'vintu\.exe'); do
        { tr '\0' '\n' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q 'launch\.exe' && continue
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" ||
            continue
        echo "$pid"
        return 0
    done
    return 1
}

kill_note_hard() {  # SIGKILL to the running note, as the system ends a process it cannot ask
    local pid
    pid=$(note_linux_pid) || fail "no vintu.exe process of this prefix"
    kill -9 "$pid"
    wait_exit 10 || fail "the launcher still waits 10 s after the kill"
}
