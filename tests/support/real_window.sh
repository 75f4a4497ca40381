# Sourced by the scripts that drive the program in its real window on a virtual X display, with
# clicks and keys from xdotool. The caller defines fail MESSAGE (says what went wrong and exits;
# from inside $(...) too, so it writes to the error stream) and sets program to the process id
# of the program it starts.
#   started+=(PID)                 a process started here; stop_started ends them, last first
#   first_line FILE WHAT           waits up to 10 s for FILE to hold a line; prints that line
#   start_display [WIDTHxHEIGHT]   Xvfb (1280x800 unless told) on a free display, DISPLAY set
#                                  to it and exported
#   start_window_manager [CONFIG]  openbox on that display (with that rc.xml), once it is up
#   load_layouts LAYOUT_DUMP FILE  every screen's title and every control's place, into FILE
#   title SCREEN                   the title of a screen's window
#   window TITLE                   waits up to 20 s for the program's window of this title
#   press SCREEN CONTROL           clicks the middle of a control in its screen's window
#   confirm_message TITLE          clicks the OK button of a message box and waits for it to go
#   write_progress FOLDER VOLUME1 VOLUME2 FLAG
#                                  a data folder as the program left it at these levels

started=()
stop_started() {
    local i pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid="${started[i]}"
        kill "$pid" 2>/dev/null || continue
        timeout 5 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    started=()
}

first_line() {  # FILE WHAT
    local _
    for _ in $(seq 100); do
        [ "$(wc -l <"$1")" -ge 1 ] && { head -n1 "$1"; return; }
        sleep 0.1
    done
    fail "$2 did not start"
}

start_display() {
    local display
    display="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp 3>"$display" 2>/dev/null &
    started+=($!)
    DISPLAY=":$(first_line "$display" Xvfb)"
    export DISPLAY
    rm -f "$display"
}

start_window_manager() {  # [CONFIG]
    local up _
    up="$(mktemp -u)"
    # The window manager finds its theme in the computer's own shared folders, whatever the
    # caller's XDG_DATA_DIRS says.
    XDG_DATA_DIRS=/usr/local/share:/usr/share openbox --sm-disable ${1:+--config-file "$1"} \
        --startup "touch $up" >/dev/null 2>&1 &
    started+=($!)
    for _ in $(seq 100); do
        [ -f "$up" ] && { rm -f "$up"; return; }
        sleep 0.1
    done
    fail "openbox did not start"
}

load_layouts() {  # LAYOUT_DUMP FILE
    window_layouts="$2"
    "$1" >"$window_layouts" || fail "$1 did not list the screens"
}

title() {  # SCREEN
    awk -F'\t' -v screen="$1" '$1 == screen && NF == 4 { print $2; exit }' "$window_layouts"
}

window() {  # TITLE
    timeout 20 xdotool search --sync --onlyvisible --all --pid "$program" --name "^$1\$" |
        head -n1 | grep . || fail "no window titled \"$1\" appeared"
}

# Once a student would have seen the window: the program drops a click that comes within the
# double-click interval of a change of screen (it was aimed at the screen before).
press() {  # SCREEN CONTROL
    local id x y WIDTH
    id="$(window "$(title "$1")")"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^WIDTH=')"
    # The middle of the control, in the window's pixels: a screen drawn at another scale than
    # its layout's (a desktop's 200 %, or smaller to fit) has its controls at the same share.
    read -r x y < <(awk -F'\t' -v screen="$1" -v control="$2" -v shown="$WIDTH" '
        $1 == screen && NF == 4 { scale = shown / $3 }
        $1 == screen && $2 == control && NF == 6 {
            printf "%d %d\n", ($3 + $5 / 2) * scale, ($4 + $6 / 2) * scale; exit
        }' "$window_layouts")
    [ -n "${y:-}" ] || fail "$1 has no control $2"
    xdotool mousemove --window "$id" "$x" "$y" click 1
}

# The button is at the box's bottom right corner, where Qt puts it. A click, not Enter: a key
# sent to a window that goes away with it can stay held down on the display.
confirm_message() {  # TITLE
    local id _ WIDTH HEIGHT
    id="$(window "$1")"
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(WIDTH|HEIGHT)=')"
    sleep 0.5  # as press
    # A desktop's scale (QT_SCALE_FACTOR) sets the button's distance from the corner too.
    xdotool mousemove --window "$id" \
        $(awk -v w="$WIDTH" -v h="$HEIGHT" -v s="${QT_SCALE_FACTOR:-1}" \
            'BEGIN { printf "%d %d", w - 50 * s, h - 24 * s }') click 1
    for _ in $(seq 100); do
        xdotool search --onlyvisible --all --pid "$program" --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the message \"$1\" did not close when its OK button was clicked"
}

write_progress() {  # FOLDER VOLUME1 VOLUME2 FLAG
    mkdir -p "$1"
    printf '%s' "$2" >"$1/测试.txt"
    printf '%s' "$3" >"$1/测试1.txt"
    printf '%s' "$4" >"$1/测试2.txt"
    printf '%s' "累计完成的题目ll0ll这里是题目数djdj0jdjdlqcs0cslqdtk0sycs" | iconv -t GB18030 >"$1/测试3.txt"
}
