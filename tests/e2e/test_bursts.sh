# Keys that a program types for a person (a text expander, an auto-type, a remote paste) all
# reach the page in order, while a held key's auto-repeat still stops at its release. Each case
# names the fault it guards.

page_holds() {  # FILE TEXT: page 1's text holds TEXT
    page_text "$1" 1 336 | grep -qF "$2"
}

# TEXT DELAY: xdotool types TEXT, DELAY ms for each key's press and release together.
type_burst() {
    timeout 30 xdotool type --delay "$2" "$1"
}

burst_text() {  # COUNT: letters and digits, no two alike side by side
    local chars=abcdefghijklmnopqrstuvwxyz0123456789 text="" i
    for ((i = 0; i < $1; i++)); do text+=${chars:i % ${#chars}:1}; done
    printf '%s' "$text"
}

# The drain after each key once discarded every key queued meanwhile: of 50 keys sent at once
# the note kept one, of 100 sent 3 ms apart a handful.
expect_burst_typed() {  # COUNT DELAY
    local data text
    data=$(appdata_dir data)
    write_blank_note "$data"
    text=$(burst_text "$1")
    start_note "$data"
    type_burst "$text" "$2"
    expect_soon 5 "$text" "the burst in the file" page_text "$data/$DATA_FILE_NAME" 1 "$1"
    end_note
}

test_fifty_keys_sent_at_once_are_all_typed_in_order() { expect_burst_typed 50 0; }

test_a_hundred_keys_three_milliseconds_apart_are_all_typed_in_order() {
    expect_burst_typed 100 6
}

# An auto-type sends its text as Unicode characters through SendInput, all at once.
test_an_auto_types_unicode_keys_are_all_typed_in_order() {
    local data text
    data=$(appdata_dir data)
    write_blank_note "$data"
    text=$(burst_text 60)
    start_note "$data"
    timeout 30 wine "$E2E_HELPERS/outsider.exe" autotype "$text" >"$E2E_CASE_DIR/autotype.out" \
        2>&1 || fail "the auto-type failed: $(cat "$E2E_CASE_DIR/autotype.out")"
    expect_soon 5 "$text" "the auto-type in the file" page_text "$data/$DATA_FILE_NAME" 1 60
    end_note
}

# The repeats of a held key are still dropped while a key is handled, so the key stops at its
# release: a key typed after the release follows the last repeat, and nothing comes after it.
test_a_key_held_two_seconds_with_auto_repeat_stops_at_its_release() {
    local data text
    data=$(appdata_dir data)
    write_blank_note "$data"
    start_note "$data"
    local repeating=0
    timeout 5 xset r on && timeout 5 xset r rate 250 30 && repeating=1
    if [ "$repeating" = 1 ]; then
        timeout 5 xdotool keydown x
        sleep 2
        timeout 5 xdotool keyup x
    fi
    timeout 5 xset r off
    [ "$repeating" = 1 ] || fail "no auto-repeat on the display"
    keys m
    wait_until 3 page_holds "$data/$DATA_FILE_NAME" m || fail "no m after the release"
    give_time
    text=$(page_text "$data/$DATA_FILE_NAME" 1 336 | sed 's/ *$//')
    [[ $text =~ ^x{20,70}m$ ]] || fail "held x, then m: the page holds '$text'"
    end_note
}
