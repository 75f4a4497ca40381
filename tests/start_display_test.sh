#!/usr/bin/env bash
# The program opens its window on X11 in a Wayland session whose compositor is not there:
# WAYLAND_DISPLAY names no socket, or a socket where something else listens, QT_QPA_PLATFORM
# is not set, and the X display comes from DISPLAY or from Qt's option -display. It does not
# abort, and its window appears. A display that Qt cannot open is said on one line, with
# status 1, never an abort.
#   start_display_test.sh PROGRAM
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: start_display_test.sh PROGRAM" >&2
    exit 2
fi
lunzhou="$(realpath "$1")"
work="$(mktemp -d)"
fail() {
    echo "start on a display: FAIL: $*" >&2
    exit 1
}
source "$(dirname "$0")/support/real_window.sh"
trap 'stop_started; rm -rf "$work"' EXIT
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    fail "Xvfb or xdotool is missing (scripts/deps test installs them)"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LUNZHOU_DATA_DIR="$work/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$LUNZHOU_DATA_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM LUNZHOU_COURSE_DIR
start_display
x_display="$DISPLAY"

# The window appears and the program is still running.
opens_window() {  # WHAT ARGUMENTS...
    local what="$1"
    shift
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="${wayland:-wayland-99}" "$lunzhou" "$@" \
        2>"$work/stderr" &
    program=$!
    started+=($program)
    DISPLAY="$x_display" timeout 20 xdotool search --sync --onlyvisible --pid "$program" \
        --class org.lunzhou.Lunzhou >/dev/null ||
        fail "$what: no window appeared; the program said: $(cat "$work/stderr")"
    kill -0 "$program" 2>/dev/null || fail "$what: the program ended: $(cat "$work/stderr")"
    kill "$program"
    wait "$program" || true
}

opens_window "DISPLAY=$x_display"
unset DISPLAY
opens_window "-display $x_display" -display "$x_display"
echo "the window opens on X11 beside a dead Wayland, from DISPLAY and from -display"

# Sockets that are no Wayland compositor's: one that takes a connection and closes it, and one
# that takes it and says nothing.
python3 - "$XDG_RUNTIME_DIR" <<'EOF' &
import os, socket, sys, threading
def serve(name, close):
    server = socket.socket(socket.AF_UNIX)
    server.bind(os.path.join(sys.argv[1], name))
    server.listen()
    kept = []
    while True:
        connection, _ = server.accept()
        if close:
            connection.close()
        else:
            kept.append(connection)
threading.Thread(target=serve, args=("closes", True), daemon=True).start()
serve("silent", False)
EOF
started+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/silent" ] && [ -S "$XDG_RUNTIME_DIR/closes" ] && break
    sleep 0.1
done
export DISPLAY="$x_display"
wayland=closes opens_window "WAYLAND_DISPLAY on a socket that closes"
wayland=silent opens_window "WAYLAND_DISPLAY on a socket that says nothing"
echo "the window opens on X11 beside a socket that does not speak Wayland"

# A display Qt cannot open: the program's one line and status 1.
says_no_display() {  # WHAT WHY ARGUMENTS...
    local what="$1" why="$2" status=0
    shift 2
    LANG=en_GB.UTF-8 "$lunzhou" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "$what: status $status: $(cat "$work/stderr")"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && [ ! -s "$work/stdout" ] &&
        grep -qF "$why" "$work/stderr" &&
        grep -q "^lunzhou: no graphical display found (" "$work/stderr" ||
        fail "$what: it said: $(cat "$work/stderr")"
}
unset WAYLAND_DISPLAY
DISPLAY=:abc says_no_display "DISPLAY=:abc" "(X display :abc: not the name of a display"
DISPLAY=: says_no_display "DISPLAY=:" "(X display :: not the name of a display"
DISPLAY="$x_display.7" says_no_display "a screen the server lacks" "its X server has no screen 7"
DISPLAY=:240.7 says_no_display "DISPLAY=:240.7" "(X display :240.7: no X server answers"
# A server's host that does not answer, on this computer: the tests talk to nobody else.
DISPLAY=127.0.0.1:240 says_no_display "a host" "(X display 127.0.0.1:240: no X server answers"
says_no_display "-platform bogus" "(-platform bogus: Qt has no platform plugin named bogus)" \
    -platform bogus
echo "a display Qt cannot open is said on one line, with status 1"
