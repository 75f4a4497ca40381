#!/usr/bin/env bash
# A teacher's change of the course as the README tells it ("老师修改题目"), start to end, with
# the program as built, in a home of its own and with no network but 127.0.0.1:
#   1. export the built-in course;
#   2. change volume 1's lesson 1 (question 1: a new page in the prompt, "垂直、平行" accepted
#      too) and check it: a slip (a blank at the end of an answer) is a warning at its line and
#      column, exit 0; a full-width quote is a fault at its place, exit 1; mended, nothing found;
#   3. share it in a folder of XDG_DATA_DIRS, as /usr/local/share is on a classroom computer,
#      with the account's own course folder empty;
#   4. --list-course: lesson 1 comes from the shared folder, lesson 2 is built-in;
#   5. --answer-sheet: the PDF holds the new prompt and the added answer;
#   6. a student at level 0 plays lesson 1 in the real window (Xvfb, openbox, keys and clicks
#      from xdotool, answers pasted with xclip), answering question 1 with "垂直、平行" and each
#      other question with its first answer; the lesson ends and 测试.txt holds 1.
#   teacher_journey_test.sh PROGRAM LAYOUT_DUMP
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: teacher_journey_test.sh PROGRAM LAYOUT_DUMP" >&2
    exit 2
fi
lunzhou="$(realpath "$1")"
layout_dump="$(realpath "$2")"
support="$(dirname "$0")/support"

work="$(mktemp -d)"
step="start"
started_at=$(date +%s)
say() { echo "[$(($(date +%s) - started_at)) s] $*"; }
# Said once: a failure inside $(...) fails the command around it too. The screen, when there
# is one, goes to /tmp/teacher-journey-fail.png.
fail() {
    if [ ! -e "$work/failed" ]; then
        touch "$work/failed"
        echo "teacher journey: FAIL in step \"$step\": $*" >&2
        if [ -n "${DISPLAY:-}" ] && import -window root /tmp/teacher-journey-fail.png 2>/dev/null; then
            echo "the screen: /tmp/teacher-journey-fail.png" >&2
        fi
    fi
    exit 1
}
source "$support/real_window.sh"
source "$support/update_page.sh"
cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
set -E
trap 'fail "the command on line $LINENO failed"' ERR

for tool in Xvfb openbox xdotool xclip pdftotext iconv python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps test installs it)"
done

# The teacher's account: a home of its own, the own course folder under it, and the shared
# folders of the computer as XDG_DATA_DIRS names them (the second one missing). No course
# folder of the program's own setting, no proxy: nothing but 127.0.0.1 is reached.
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_DIRS="$work/usr-local-share:$work/usr-share"
unset LUNZHOU_COURSE_DIR LUNZHOU_DATA_DIR LC_ALL LC_MESSAGES LANGUAGE DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
mkdir -p "$HOME"
own="$XDG_DATA_HOME/lunzhou/course"
shared="$work/usr-local-share/lunzhou/course"
course="$HOME/course"
lesson="$course/lessons/v1-l1.json"

# Runs the program with these arguments, in a Chinese terminal; sets output (both streams) and
# status.
run() {
    status=0
    output="$(LANG=zh_CN.UTF-8 "$lunzhou" "$@" 2>&1)" || status=$?
}
# The place "line:column" (from 1, in characters) of the character OFFSET after the start of
# TEXT's first occurrence in FILE.
place_of() {  # FILE TEXT OFFSET
    python3 - "$@" <<'PY'
import sys
path, text, offset = sys.argv[1], sys.argv[2], int(sys.argv[3])
for number, line in enumerate(open(path, encoding="utf-8"), 1):
    if text in line:
        print(f"{number}:{line.index(text) + offset + 1}")
        break
PY
}
# Replaces FROM with TO in the lesson file, as a teacher does in a text editor.
edit() {  # FROM TO
    python3 - "$lesson" "$1" "$2" <<'PY'
import sys
path, before, after = sys.argv[1:]
text = open(path, encoding="utf-8").read()
if before not in text:
    sys.exit(f"{path} does not hold {before}")
open(path, "w", encoding="utf-8").write(text.replace(before, after, 1))
PY
}
expect_line() {  # WHAT LINE
    grep -qxF -- "$2" <<<"$output" || fail "$1: no line \"$2\" in:
$output"
}

step="export the course"
run --export-course "$course"
[ "$status" = 0 ] || fail "exit $status: $output"
[ -f "$lesson" ] || fail "no $lesson after: $output"

step="change lesson 1 of volume 1"
edit '课本P2:呆扳手' '课本P5:呆扳手'
edit '"answers": ["垂直 平行"]' '"answers": ["垂直 平行", "垂直、平行 "]'
run --check-course "$course"
[ "$status" = 0 ] || fail "a blank at the end of an answer is a warning, yet the check exits $status: $output"
grep -qF "$lesson:$(place_of "$lesson" '垂直、平行 "' 5): 警告 L17: " <<<"$output" ||
    fail "the trailing blank is not warned of at $(place_of "$lesson" '垂直、平行 "' 5): $output"
edit '"垂直、平行 "' '"垂直、平行”'
run --check-course "$course"
[ "$status" = 1 ] || fail "a full-width quote is a fault, yet the check exits $status: $output"
grep -qF "$lesson:$(place_of "$lesson" '”]' 0): 错误 J03: " <<<"$output" ||
    fail "the full-width quote is not found at $(place_of "$lesson" '”]' 0): $output"
edit '"垂直、平行”' '"垂直、平行"'
run --check-course "$course"
[ "$status" = 0 ] || fail "the mended course fails the check ($status): $output"
expect_line "the mended course" "$course: 检查了 15 个文件：错误 0 个，警告 0 个"
# Only the changed file stays, as the README allows; the rest stays built-in.
find "$course/lessons" -name '*.json' ! -name v1-l1.json -delete
rm "$course/bank/bank.txt"
say "exported, changed and checked"

step="share it with every account"
mkdir -p "$shared" "$own"
cp -r "$course/." "$shared/"
chmod -R a+rX "$shared"
run --check-course "$shared"
[ "$status" = 0 ] || fail "the shared course fails the check ($status): $output"
expect_line "the shared course" "$shared: 检查了 1 个文件：错误 0 个，警告 0 个"

step="list the course"
run --list-course
[ "$status" = 0 ] || fail "exit $status: $output"
expect_line "the own folder, empty" "  1. $own"
expect_line "the shared folder" "  2. $shared"
expect_line "the missing shared folder" "  3. $work/usr-share/lunzhou/course（不存在）"
expect_line "lesson 1" "lessons/v1-l1.json  构造上 <第一课> 工量具和仪器的正确选用  已替换，来自 $shared"
expect_line "lesson 2" "lessons/v1-l2.json  构造上 <第二课> 发动机的拆装  程序自带"
say "shared and listed"

step="print the answer sheet"
run --answer-sheet "$work/答案单.pdf"
[ "$status" = 0 ] || fail "exit $status: $output"
# Wrapped as the page's width makes it: compared with the blanks taken out.
sheet="$(pdftotext -raw -enc UTF-8 "$work/答案单.pdf" - | tr -d '[:space:]')" ||
    fail "pdftotext cannot read the sheet"
grep -qF '使用呆扳手时呆扳手要于螺栓杆身或者于螺母头课本P5:呆扳手和梅花扳手1）答案：「垂直平行」「垂直、平行」' \
    <<<"$sheet" || fail "the sheet lacks question 1 with its new prompt and the added answer: $sheet"
say "answer sheet printed"

step="play the changed lesson"
start_display
start_window_manager
version="$("$lunzhou" --version | awk '{ print $NF }')"
serve_update_page "$work/web" "<p>最新版本号${version}这里这里111</p>" || fail "no update page"
started+=("$update_page_server")
write_progress "$work/data" 0 0 0
load_layouts "$layout_dump" "$work/layouts.tsv"

# Question 1's added answer (the last of its answers), then the first answer of each other
# question that takes one (the last step only shows the end), with the title of the tip that
# a right answer shows, if any.
mapfile -t answers < <(python3 - "$shared/lessons/v1-l1.json" <<'PY'
import json, sys
questions = json.load(open(sys.argv[1], encoding="utf-8"))["questions"]
for number, question in enumerate(questions):
    if question.get("answers"):
        answer = question["answers"][-1 if number == 0 else 0]
        print(answer + "\t" + (question.get("tip") or {}).get("title", ""))
PY
)
[ "${answers[0]%%$'\t'*}" = 垂直、平行 ] || fail "question 1 does not end with the added answer: ${answers[0]}"

LUNZHOU_DATA_DIR="$work/data" LUNZHOU_UPDATE_URL="$update_page_url" \
    "$lunzhou" >"$work/lunzhou.log" 2>&1 &
program=$!
started+=("$program")
press UpdateGate 按钮1  # 进入主软件
press MainMenu 按钮1    # 构造上 第一课
lesson_window="$(window "$(title Lesson1-1)")"
say "lesson 1 is open"

# Puts the text on the clipboard and pastes it into the focused control of the window. The
# clipboard serves two requests: the first reads it back here (then it is surely the
# clipboard's owner), the second is the program's paste, which has taken place once it ends.
paste() {  # TEXT WINDOW
    local clipboard _ owned=""
    printf '%s' "$1" | xclip -selection clipboard -loops 2 &
    clipboard=$!
    started+=("$clipboard")
    for _ in $(seq 100); do
        [ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null)" = "$1" ] && { owned=1; break; }
        sleep 0.1
    done
    [ -n "$owned" ] || fail "the clipboard does not hold $1"
    xdotool windowactivate --sync "$2" key --clearmodifiers ctrl+v
    timeout 10 tail --pid="$clipboard" -f /dev/null
}
message_up() {
    xdotool search --onlyvisible --all --pid "$program" --name '^信息：$' >/dev/null 2>&1
}

number=0
for line in "${answers[@]}"; do
    number=$((number + 1))
    answer="${line%%$'\t'*}" tip="${line#*$'\t'}"
    message_up && fail "a message is up before question $number: the answer to question $((number - 1)) was not taken"
    # The answer box has the keyboard's focus: paste, then Enter confirms. The program drops an
    # Enter within the double-click interval of the last answer's (meant for that answer): the
    # paste came after that, so half a second later is surely past it.
    paste "$answer" "$lesson_window" || fail "question $number: the program did not paste the answer $answer"
    sleep 0.5
    xdotool key --clearmodifiers Return
    [ -n "$tip" ] && confirm_message "$tip"
    if [ "$number" = 1 ] &&
        timeout 2 xdotool search --sync --onlyvisible --all --pid "$program" --name '^信息：$' >/dev/null; then
        fail "the added answer $answer to question 1 is not taken: a message came up"
    fi
done
say "answered ${#answers[@]} questions"
confirm_message "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["completion"]["message"]["title"])' \
    "$shared/lessons/v1-l1.json")"
for _ in $(seq 50); do
    level="$(iconv -f GB18030 -t UTF-8 "$work/data/测试.txt" 2>/dev/null || true)"
    [ "$level" = 1 ] && break
    sleep 0.1
done
[ "$level" = 1 ] || fail "测试.txt holds '$level' after lesson 1, not 1"
say "PASS: the changed lesson was played to its end; 测试.txt holds 1"
