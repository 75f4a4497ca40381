#!/usr/bin/env bash
# A student's first steps in the Windows program, in its real window: Wine's own display
# driver on a virtual X display with a window manager, Qt's "windows" platform plugin, keys and
# clicks from xdotool. The update gate (the page says this version), the first-use message,
# the main menu, and lesson 1 answered by keys (each answer pasted, Enter to confirm) to its
# end; the level is then on drive D:, as the earlier version kept it.
#   journey_test.sh PROGRAM_FOLDER LESSON_FILE
# PROGRAM_FOLDER holds lunzhou.exe as installed (build-windows/dist/lunzhou-VERSION).
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: journey_test.sh PROGRAM_FOLDER LESSON_FILE" >&2
    exit 2
fi
program="$(cd "$1" && pwd)/lunzhou.exe"
lesson="$2"
if [ -z "${JOURNEY_DISPLAY:-}" ]; then
    # A display and a window manager of its own; this script again inside them.
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env JOURNEY_DISPLAY=1 "$0" "$@"
fi

work=$(mktemp -d)
source "$(dirname "$0")/wine_prefix.sh"
source "$(dirname "$0")/../support/update_page.sh"
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    kill "${update_page_server:-}" "${manager:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/fail.png" 2>/dev/null && cp "$work/fail.png" /tmp/journey-fail.png &&
        echo "the screen: /tmp/journey-fail.png" >&2
    exit 1
}
started=$(date +%s)
say() { echo "[$(($(date +%s) - started)) s] $*"; }

openbox >/dev/null 2>&1 &
manager=$!
wine_prefix "$work"

# The update page, saying this version, on 127.0.0.1.
serve_update_page "$work/web" '<p>最新版本号3.7这里这里111</p>' || fail "no update page"

# The window of this name, once it shows; its id.
window() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window called $1"
}
# Clicks a point of a window, given from its top left corner, once the window is active (a
# click on an inactive Wine window only activates it).
click() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    sleep 0.3
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Clicks a button of a window until the window of the given title shows (a click that comes
# while the window manager is still handing the focus over can be lost); that window's id.
click_to_open() {
    local id
    for _ in 1 2 3; do
        click "$1" "$2" "$3"
        for _ in $(seq 50); do
            id=$(xdotool search --onlyvisible --name "^$4\$" 2>/dev/null | tail -1 || true)
            [ -n "$id" ] && { echo "$id"; return; }
            sleep 0.1
        done
    done
    fail "clicking ($2, $3) did not open $4"
}
# Clicks the 确定 of a message box: its bottom right corner, where Qt puts the button.
confirm_message() {
    local id width height
    id=$(window "$1")
    eval "$(xdotool getwindowgeometry --shell "$id")"
    width=$WIDTH height=$HEIGHT
    click "$id" $((width - 50)) $((height - 22))
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the message $1 did not close"
}

say "start"
LUNZHOU_UPDATE_URL="$update_page_url" \
    /usr/lib/wine/wine64 "$program" >"$work/program.log" 2>&1 &
disown  # ended with the prefix at the end, without a word from the shell

gate=$(window 软件更新本体)
say "the update gate"
click "$gate" $((131 + 56)) $((168 + 24))  # 进入主软件
# First use: the main menu writes the defaults and says so.
confirm_message 信息：
menu=$(window 轮轴书院)
say "the main menu"
for file in 测试.txt 测试1.txt 测试2.txt 测试3.txt; do
    [ -f "$work/drive-d/$file" ] || fail "D:\\$file was not written on first use"
done
[ "$(cat "$work/drive-d/测试.txt")" = 0 ] || fail "D:\\测试.txt does not hold 0"
lesson_window=$(click_to_open "$menu" 60 144 '构造上 <第一课> 工量具和仪器的正确选用')  # 上 第一课
say "lesson 1"
# The first accepted answer of each question that takes one (the last step only shows the end),
# and the title of the tip a right answer shows, if any.
mapfile -t answers < <(python3 -c '
import json, sys
for question in json.load(open(sys.argv[1]))["questions"]:
    if question.get("answers"):
        print(question["answers"][0] + "\t" + (question.get("tip") or {}).get("title", ""))' "$lesson")
count=${#answers[@]}
for line in "${answers[@]}"; do
    printf '%s' "${line%%$'\t'*}" | xclip -selection clipboard
    # The answer box has the keyboard's focus: paste, then Enter confirms.
    xdotool windowactivate --sync "$lesson_window" key --clearmodifiers ctrl+v
    sleep 0.3
    xdotool key --clearmodifiers Return
    tip=${line#*$'\t'}
    if [ -n "$tip" ]; then
        confirm_message "$tip"
    fi
    sleep 0.5
    xdotool search --onlyvisible --name '^信息：$' >/dev/null 2>&1 &&
        fail "a message after the answer ${line%%$'\t'*}"
done
say "answered $count questions"
confirm_message 恭喜完成本轮复习
# The lesson writes the level once the box has closed, which Wine may take a moment to report.
for _ in $(seq 100); do
    level=$(iconv -f GB18030 -t UTF-8 "$work/drive-d/测试.txt")
    [ "$level" = 1 ] && break
    sleep 0.1
done
[ "$level" = 1 ] || fail "D:\\测试.txt holds '$level' 10 s after lesson 1, not 1"
say "PASS: gate, first use, main menu and lesson 1 by keys; D:\\测试.txt holds 1"
