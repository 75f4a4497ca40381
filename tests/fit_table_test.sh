#!/usr/bin/env bash
# Every screen at one size of display, with or without a top panel, at each scale a desktop
# sets (100, 125, 150 and 200 %), on Xvfb under openbox, which keeps the panel's room free as
# a panel would (its margin).
#   tests/fit_table_test.sh QT_FIT_TEST WIDTHxHEIGHT PANEL_PIXELS
set -euo pipefail
test_program="$1" size="$2" panel="$3"
work="$(mktemp -d)"
fail() {
    echo "fit_table_test: $*" >&2
    exit 1
}
source "$(dirname "$0")/support/real_window.sh"
cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps test installs it)"
done

start_display "$size"
cat >"$work/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$panel</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
XML
start_window_manager "$work/rc.xml"

status=0
for scale in 1 1.25 1.5 2; do
    echo "== $size, top panel $panel px, scale $scale"
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$test_program" --gtest_brief=1 || status=1
done
exit "$status"
