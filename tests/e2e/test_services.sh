# The window layer's system services on the real window: the clipboard, the window's position
# and the monitors, and the open's argument checks. The services program (services.cpp) runs
# each check from the application thread and prints what failed.

run_services() {  # CHECK: runs one check of the services program; fails with what it printed
    local out=$E2E_CASE_DIR/services.$1.txt code try
    # A loaded machine may fail to start a Wine process at all; such a start, which never
    # reached the helper's first line, is tried once more. A helper that started is judged.
    for try in 1 2; do
        timeout 30 wine "$E2E_HELPERS/services.exe" "$1" >"$out" 2>"$out.err"
        code=$?
        grep -q '^check: ' "$out" && break
        echo "services $1 did not start (exit $code): $(tail -n 3 "$out.err" | tr '\n' ' ')" >&2
    done
    grep -q '^done: ' "$out" ||
        fail "services $1 ended before its end (exit $code): $(tr '\n' ' ' <"$out")" \
            "$(tail -n 5 "$out.err" | tr '\n' ' ')"
    [ "$code" -eq 0 ] || fail "services $1 (exit $code): $(grep FAIL "$out" | tr '\n' ' ')"
}

test_services_clipboard_gives_back_every_byte() {
    run_services clipboard
}

test_services_position_and_monitors() {
    run_services position
}

test_services_bad_arguments_keep_the_open_window() {
    run_services arguments
}
