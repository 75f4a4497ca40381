#!/usr/bin/env bash
# The program opens its window on X11 in a Wayland session whose compositor is not there:
# WAYLAND_DISPLAY names no socket, QT_QPA_PLATFORM is not set, and the X display comes from
# DISPLAY or from Qt's option -display. It does not abort, and its window appears.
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
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-99 "$lunzhou" "$@" 2>"$work/stderr" &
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
