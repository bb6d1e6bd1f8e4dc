# Keys, held keys, the key state and the mouse under Wine, as the application thread polls them.
#
# The input probe (input_probe.cpp) opens the note's window and writes every key string, window
# event and change of the held Esc, the Shift and Ctrl key state and the mouse state it polls.

PROBE_TITLE=input_probe

start_probe() {  # the probe up, its window focused, the pointer off it; its log in PROBE_LOG
    PROBE_LOG=$E2E_CASE_DIR/probe.txt
    # Wherever an earlier case left the pointer, it starts off the window: the window hears of
    # its entry at the case's first move, not at its activation.
    move_pointer 8 8
    start_program "$(appdata_dir data)" "$E2E_HELPERS/input_probe.exe" "$(winpath "$PROBE_LOG")"
    wait_window "$PROBE_TITLE" || fail "no probe window"
    wait_window_info "$VINTU_CLASS" || fail "no window of class $VINTU_CLASS"
    focus_window "$E2E_WID" || fail "the probe window has no focus"
    wait_until 5 probe_polled
}

probe_polled() { grep -q '^mouse ' "$PROBE_LOG"; }   # a pass after "ready"

mark() { PROBE_MARK=$(wc -l <"$PROBE_LOG"); }

since_mark() {  # [PATTERN]: the log lines after the last mark, those that match
    tail -n +$((PROBE_MARK + 1)) "$PROBE_LOG" | grep -E "${1:-.}"
}

keys_since_mark() {  # the key strings after the last mark, as "B1[ B2];..."
    since_mark '^key ' | sed 's/^key //' | tr '\n' ';'
}

last_line() {  # WORD: the newest line that starts with it
    grep "^$1 " "$PROBE_LOG" | tail -n 1
}

expect_keys() {  # WHAT EXPECTED: the key strings since the mark
    if [ -z "$2" ]; then give_time; fi   # for keys that must not come
    expect_soon 2 "$2" "$1" keys_since_mark
}

served() {  # KEY: the key state the application thread is served, "KEY 0|1"
    last_line "$1" | cut -d' ' -f1-2
}

has_since_mark() {  # PATTERN: some log line after the last mark matches
    [ -n "$(since_mark "$1")" ]
}

move_sums() {  # the dx and the dy of the move events since the mark, added up
    since_mark '^event 4 ' | awk '{dx += $5; dy += $6} END {print dx + 0, dy + 0}'
}

button_events() {  # the type and button of the button events since the mark, "T B;..."
    since_mark '^event [567] ' | cut -d' ' -f2-3 | tr '\n' ';'
}

test_input_key_strings() {
    start_probe
    mark
    keys a b c
    type_char ë
    type_char €
    type_char À
    expect_keys "letters, e diaeresis, euro, A grave (no look-alike)" "97;98;99;137;63;63;"
    mark
    with_modifiers ctrl c
    with_modifiers ctrl v
    with_modifiers shift Left
    with_modifiers ctrl Left
    with_modifiers ctrl Insert
    with_modifiers shift Insert
    expect_keys "Ctrl+C, Ctrl+V and the modified navigation keys" \
        "3;22;255 75;255 115;255 146;255 82;"
    mark
    keys F1 F2 F3 F12 Home Prior Next Up Down Left Right
    expect_keys "function and navigation keys" \
        "255 59;255 60;255 61;255 134;255 71;255 73;255 81;255 72;255 80;255 75;255 77;"
    mark
    with_modifiers shift Tab
    expect_keys "Shift+Tab" "255 15;9;"
}

test_input_f10_and_alt_give_nothing() {
    start_probe
    mark
    keys x F10 y
    with_modifiers alt x
    keys z
    expect_keys "F10 and Alt+x between x, y and z" "120;121;122;"
    [ -z "$(since_mark '^event [123] 68 ')" ] || fail "F10 gave a key event"
}

# The window manager runs without an Alt+F4 binding of its own, so the key reaches the window;
# a window that hands it to the system's default handling is closed by it.
test_input_alt_f4_leaves_the_window() {
    start_probe
    mark
    with_modifiers alt F4
    expect_keys "Alt+F4" ""
    [ -z "$(since_mark '^event 13 ')" ] || fail "Alt+F4 gave a close request"
    [ -z "$(since_mark '^event [123] 62 ')" ] || fail "Alt+F4 gave a key event"
    wait_window_info "$VINTU_CLASS" 2 || fail "the window closed after Alt+F4"
    start_program "$(appdata_dir other)" "$E2E_HELPERS/bare_window.exe" 0
    wait_window bare_window || fail "no other window"
    focus_window "$E2E_WID" || fail "the other window takes no focus"
    with_modifiers alt F4
    wait_exit 5 || fail "Alt+F4 left the window of the default handling open"
}

test_input_close_request_keeps_the_window() {
    start_probe
    mark
    close_window "$PROBE_TITLE" || fail "wmctrl could not ask the window to close"
    expect_keys "close request" "255 107;"
    wait_until 2 has_since_mark '^event 13 ' || fail "no CloseRequestEvent"
    give_time   # for a close that must not come
    wait_window_info "$VINTU_CLASS" 2 || fail "the window closed on the close request"
}

test_input_escape_held_while_down() {
    start_probe
    timeout 5 xdotool keydown Escape
    expect_soon 2 "held 1" "Esc while down" last_line held
    timeout 5 xdotool keyup Escape
    expect_soon 2 "held 0" "Esc after its release" last_line held
}

# Another window activated while Esc is still down: Esc no longer reads as held, and the
# window hears of its focus going.
test_input_escape_not_held_once_another_window_is_active() {
    start_probe
    timeout 5 xdotool keydown Escape
    expect_soon 2 "held 1" "Esc while down" last_line held
    mark
    start_program "$(appdata_dir other)" "$E2E_HELPERS/bare_window.exe" 0
    wait_window bare_window || fail "no other window"
    focus_window "$E2E_WID" || fail "the other window takes no focus"
    expect_soon 2 "held 0" "Esc with another window active" last_line held
    wait_until 2 has_since_mark '^event 12 ' || fail "no FocusOutEvent"
    expect_soon 2 "mouse 1 -1 -1 -1 -1 -1" "mouse of the inactive window" last_line mouse
    timeout 5 xdotool keyup Escape
}

# The application thread sees Shift and Ctrl as held through its key state; the probe's own
# GetKeyState of that thread is logged beside it (the second number).
test_input_shift_and_ctrl_seen_from_the_application_thread() {
    start_probe
    local key
    for key in shift ctrl; do
        timeout 5 xdotool keydown "$key"
        wait_until 2 output_is "$key 1" served "$key"
        echo "while $key is held: $(last_line "$key")"
        expect_eq "$(served "$key")" "$key 1" "$key while down"
        timeout 5 xdotool keyup "$key"
        expect_soon 2 "$key 0" "$key after its release" served "$key"
    done
}

# The window hears of the pointer outside while a button is down (it holds the capture); with
# none down it asks for no leave report, which costs a timer under Wine, and the next message it
# gets (a key here) finds the pointer outside. The state outside is waited for, not read after a
# fixed pause.
test_input_mouse_buttons_and_outside() {
    start_probe
    local x=$((WIN_X + 50)) y=$((WIN_Y + 60))
    move_pointer "$x" "$y"
    wait_until 2 output_is "mouse 0 50 60 0 0 0" last_line mouse
    timeout 5 xdotool mousedown 3
    expect_soon 2 "mouse 0 50 60 0 2 0" "right button" last_line mouse
    timeout 5 xdotool mousedown 1
    expect_soon 2 "mouse 0 50 60 0 3 0" "right and left buttons" last_line mouse
    timeout 5 xdotool mouseup 1
    move_pointer $((WIN_X - 30)) "$y"
    expect_soon 2 "mouse 1 -1 -1 -1 -1 -1" "pointer outside, the right button down" last_line mouse
    move_pointer "$x" "$y"
    timeout 5 xdotool mouseup 3
    expect_soon 2 "mouse 0 50 60 0 0 0" "no button" last_line mouse
    move_pointer $((WIN_X - 30)) "$y"
    # Wine asks X where the pointer is only once its own record is 100 ms old, so the key is
    # pressed again until a message finds the pointer outside.
    wait_until 2 key_finds_pointer_outside ||
        fail "pointer outside, no button: $(last_line mouse) after keys"
}

key_finds_pointer_outside() {
    timeout 5 xdotool key shift
    output_is "mouse 1 -1 -1 -1 -1 -1" last_line mouse
}

test_input_move_deltas_add_up() {
    start_probe
    move_pointer $((WIN_X + 100)) $((WIN_Y + 100))
    wait_until 2 output_is "mouse 0 100 100 0 0 0" last_line mouse
    mark
    timeout 5 xdotool mousemove_relative -- 1 0
    wait_until 2 output_is "1 0" move_sums   # its event, which may come after the new state
    mark
    local step
    for step in "2 0" "1 -1" "0 0" "2 -1"; do
        timeout 5 xdotool mousemove_relative -- $step
        sleep 0.05
    done
    expect_soon 2 "5 -2" "dx and dy of the move events" move_sums
}

test_input_double_click() {
    start_probe
    move_pointer $((WIN_X + 100)) $((WIN_Y + 100))
    wait_until 2 output_is "mouse 0 100 100 0 0 0" last_line mouse
    mark
    timeout 5 xdotool click --repeat 2 --delay 100 1
    expect_soon 2 "5 1;6 1;7 1;6 1;" "button events of a double click" button_events
}

# A dead key composes with the next letter, and only with that one: looking up a key's own
# character must leave the system's pending dead key alone.
test_input_dead_key_composes_once() {
    start_probe
    mark
    keys dead_diaeresis e e
    expect_keys "diaeresis, e, e" "137;101;"
}
