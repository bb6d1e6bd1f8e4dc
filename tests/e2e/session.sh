# The session that the end-to-end runner (run), the measurements (measure) and the kill stress
# (stress) share: a private Xvfb with its window manager and keymap, a private Wine prefix with
# its resident program, and their ending. Each sources this file and defines give_up MESSAGE,
# which ends it.
#   start_session NAME   checks the tools and programs, makes $tmp (NAME.XXXXXX in $TMPDIR, else
#                        in /tmp), TMPDIR for everything the session runs, and starts the
#                        display and the prefix; at exit it ends them and removes $tmp. The
#                        display's number is the first free one, which Xvfb picks itself
#                        (-displayfd) and keeps for the session's life, so sessions side by side
#                        never share a display.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export E2E_DIR=$here
export E2E_WIN=${E2E_WIN:-$root/build/win}
export E2E_NATIVE=${E2E_NATIVE:-$root/build/native}

# Keys the tests type that the default keymap lacks, put on fixed spare keycodes before any
# program starts (otherwise the first such key is lost or arrives as another character). All of
# them are mapped here, once, before Wine starts, so the keyboard never changes while a Wine
# process runs: a change reaches every running Wine process, which reads the keyboard anew.
# keycode keysym
key_map=(
    "93 ediaeresis"
    "97 EuroSign"
    "103 dead_diaeresis"
    "120 Agrave"
    "98 U2502"
    "99 Greek_alpha"
    "100 degree"
    "101 U263A"
    "132 twosuperior"
    "149 eacute"
)

tools=(Xvfb openbox xset xsetroot xmodmap xdotool wmctrl xclip xprop import compare wine
       wineboot wineserver timeout)

tmp=
started_pids=()
xvfb_pid=   # the display's X server and its window manager, for the measurements
wm_pid=

# ---- Ending everything started here

end_pid() {  # PID: TERM, a bounded wait, then KILL
    local pid=$1 i
    kill "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 40; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null
}

cleanup() {
    local i
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        # The wineserver writes the prefix's registry as it ends: the prefix is removed after.
        timeout 10 wineserver -k >/dev/null 2>&1
        timeout 10 wineserver -w >/dev/null 2>&1
    fi
    for ((i = ${#started_pids[@]} - 1; i >= 0; i--)); do end_pid "${started_pids[i]}"; done
    [ -n "$tmp" ] && { rm -rf "$tmp" 2>/dev/null || { sleep 0.5; rm -rf "$tmp"; }; }
}

start_bg() {  # COMMAND...: runs it in the background, to be ended at cleanup
    "$@" >>"$tmp/services.log" 2>&1 &
    started_pids+=($!)
}

# ---- The display and the prefix

start_display() {
    local i
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" \
        >>"$tmp/services.log" 2>&1 &
    xvfb_pid=$!
    started_pids+=($!)
    for ((i = 0; i < 100; i++)); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || return 1
    export DISPLAY=:$(head -n 1 "$tmp/display")
    # The window manager's own Alt+F4 binding would close windows before they see the key.
    sed '/<keybind key="A-F4">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$tmp/openbox.xml"
    start_bg openbox --sm-disable --config-file "$tmp/openbox.xml"
    wm_pid=${started_pids[-1]}
    for ((i = 0; i < 100; i++)); do
        timeout 2 wmctrl -m >/dev/null 2>&1 && break
        sleep 0.1
    done
    timeout 10 xset r off && timeout 10 xsetroot -solid '#336699' || return 1
    local entry args=()
    for entry in "${key_map[@]}"; do args+=(-e "keycode ${entry% *} = ${entry#* }"); done
    timeout 10 xmodmap "${args[@]}"
}

start_wine() {
    export WINEPREFIX=$tmp/prefix
    export WINEDEBUG=-all
    # No Mono or Gecko installers; no menu entries written outside the prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
    timeout 120 wineboot -i >>"$tmp/services.log" 2>&1 ||
        { echo "wineboot -i ended with exit code $?" >>"$tmp/services.log"; return 1; }
    # A new prefix goes on setting itself up after wineboot returns; a program started then
    # waits up to 10 s for its desktop, whenever it starts. Once every process of the boot has
    # ended (and with them the wineserver), the prefix is ready.
    timeout 60 wineserver -w
    start_bg wine "$E2E_WIN/e2e/resident.exe"
}

check_ready() {
    local t missing=()
    for t in "${tools[@]}"; do command -v "$t" >/dev/null || missing+=("$t"); done
    [ ${#missing[@]} -eq 0 ] || give_up "missing tools: ${missing[*]} (run ./dev setup)"
    local f
    for f in "$E2E_WIN/vintu.exe" "$E2E_WIN/e2e/launch.exe" "$E2E_WIN/e2e/probe.exe" \
             "$E2E_WIN/e2e/resident.exe" "$E2E_WIN/e2e/facts.sh"; do
        [ -f "$f" ] || give_up "missing $f (run ./dev build)"
    done
}

# ---- The whole session

start_session() {  # NAME
    check_ready
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    # Everything of the session makes its temporary files in its own folder, Wine's server
    # folder too (Wine finds its server by TMPDIR: every process of a prefix needs the same).
    export TMPDIR=$tmp
    trap cleanup EXIT
    trap 'exit 130' INT TERM
    start_display || give_up "could not start the X display ($(tail -n 3 "$tmp/services.log"))"
    start_wine || give_up "could not set up the Wine prefix ($(tail -n 1 "$tmp/services.log"))"
}
