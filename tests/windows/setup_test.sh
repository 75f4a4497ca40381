#!/usr/bin/env bash
# Installs the Windows setup program silently in a Wine prefix of its own, as a student would
# get it: for the current user, then for everyone; checks the installed files, the Start menu
# shortcut and the Apps and features entry, that the installed program starts, and that each
# uninstaller takes away what its setup put there and nothing else: the progress files that
# an earlier version left at the root of D:, and those in %LOCALAPPDATA%\Lunzhou, stay as
# they were, byte for byte.
#   tests/windows/setup_test.sh SETUP_EXE [VERSION]   (VERSION: 3.7 unless given)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 SETUP_EXE [VERSION]" >&2
    exit 2
fi
[ -f "$1" ] || {
    echo "$0: no setup program $1" >&2
    exit 2
}
setup="$(realpath "$1")"
version="${2:-3.7}"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
name="轮轴书院"
key_path='Software\Microsoft\Windows\CurrentVersion\Uninstall\Lunzhou'

tmp="$(mktemp -d)"
export WINEPREFIX="$tmp/prefix"
export WINEDEBUG=-all
# No Mono or Gecko: wineboot would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Nothing opens on the caller's screen; Wine draws the program's message box nowhere.
unset DISPLAY WAYLAND_DISPLAY
# The program's own settings come from this test only.
while read -r setting; do
    unset "$setting"
done < <(compgen -e | grep '^LUNZHOU_' || true)

cleanup() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true # it writes the registry into the prefix as it ends
    rm -rf "$tmp"
}
trap cleanup EXIT

step() {
    echo "== [${SECONDS}s] $*"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Until every process of the prefix has ended: a program that hands its work to a copy of
# itself (as an uninstaller does) returns before the work is done.
settle() {
    "$wineserver" -w
}

# A variable of the Windows environment, such as LOCALAPPDATA.
windows_variable() {
    local value
    value="$("$wine" cmd /c echo "%$1%" | tr -d '\r')"
    if [ -z "$value" ] || [ "$value" = "%$1%" ]; then
        fail "Windows has no %$1%"
    fi
    printf '%s\n' "$value"
}

unix_path() {
    "$wine" winepath -u "$1"
}

# The values of the registry key ROOT\KEY into `values`, as the .reg file says them: strings
# without their quotes and escapes, numbers as "dword:…". Fails when the key is missing.
# reg export rather than reg query: that prints Chinese as question marks.
declare -A values
read_key() {
    local line name value
    values=()
    rm -f "$tmp/key.reg"
    "$wine" reg export "$1" "$tmp_windows\\key.reg" /y >/dev/null 2>&1 || return 1
    while IFS= read -r line; do
        [[ "$line" =~ ^\"([^\"]+)\"=(.*)$ ]] || continue
        name="${BASH_REMATCH[1]}"
        value="${BASH_REMATCH[2]}"
        if [[ "$value" == \"*\" ]]; then
            value="${value:1:${#value}-2}"
            # shellcheck disable=SC2001 # one pass undoes both \\ and \"
            value="$(sed 's/\\\(.\)/\1/g' <<<"$value")"
        fi
        values["$name"]="$value"
    done < <(iconv -f UTF-16 -t UTF-8 "$tmp/key.reg" | tr -d '\r')
}

key_exists() {
    "$wine" reg query "$1" >/dev/null 2>&1
}

# Names, times and contents of what a folder holds (not the folders' own times: the
# program tries whether it can write to D: by making and removing a file).
snapshot() {
    (
        cd "$1" || exit 1
        find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r entry; do
            if [ -f "$entry" ]; then
                printf '%s %s %s\n' "$entry" "$(stat -c %Y "$entry")" \
                    "$(sha256sum <"$entry" | cut -d' ' -f1)"
            else
                printf '%s\n' "$entry"
            fi
        done
    )
}

step "a new Wine prefix in $WINEPREFIX"
"$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix"
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
settle
tmp_windows="$("$wine" winepath -w "$tmp")"
local_app_data="$(windows_variable LOCALAPPDATA)"
app_data="$(windows_variable APPDATA)"
program_data="$(windows_variable ProgramData)"
program_files="$(windows_variable ProgramFiles)"
user_folder="$local_app_data\\Programs\\Lunzhou"
machine_folder="$program_files\\Lunzhou"
user_link="$(unix_path "$app_data")/Microsoft/Windows/Start Menu/Programs/$name.lnk"
machine_link="$(unix_path "$program_data")/Microsoft/Windows/Start Menu/Programs/$name.lnk"

step "drive D: with an earlier student's progress, and progress in %LOCALAPPDATA%\\Lunzhou"
drive_d="$tmp/d"
mkdir "$drive_d"
ln -sfn "$drive_d" "$WINEPREFIX/dosdevices/d:"
# The files are in GB18030, as the earlier version wrote them.
printf '1\r\n' >"$drive_d/测试.txt"
printf '2\r\n%s\r\n' "$(iconv -f UTF-8 -t GB18030 <<<'曲轴')" >"$drive_d/测试1.txt"
printf '3\r\n' >"$drive_d/测试4.txt"
printf '4242\n' >"$drive_d/.lunzhou.lock"
data_folder="$(unix_path "$local_app_data")/Lunzhou"
mkdir -p "$data_folder/course"
printf '5\r\n' >"$data_folder/测试2.txt"
printf 'bank\n' >"$data_folder/course/题库.txt"
d_before="$(snapshot "$drive_d")"
data_before="$(snapshot "$data_folder")"

check_progress_kept() {
    [ -d "$data_folder" ] || fail "$data_folder is gone"
    [ "$(snapshot "$drive_d")" = "$d_before" ] ||
        fail "drive D: changed: $(diff <(echo "$d_before") <(snapshot "$drive_d") || true)"
    [ "$(snapshot "$data_folder")" = "$data_before" ] ||
        fail "$data_folder changed: $(diff <(echo "$data_before") <(snapshot "$data_folder") || true)"
}

# What the setup must have put in the install folder (not all of it: the rest is Qt's).
installed_files=(lunzhou.exe uninstall.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
    Qt6Network.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
    platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll
    imageformats/qjpeg.dll translations/qtbase_zh_CN.qm copyright.txt 课程文件说明.md)

# check_installation ROOT WINDOWS_FOLDER LINK: the files, the shortcut and the entry in
# Apps and features (ROOT: HKCU or HKLM) of one installation.
check_installation() {
    local root="$1" folder="$2" link="$3" unix_folder file size_kb estimated
    unix_folder="$(unix_path "$folder")"
    for file in "${installed_files[@]}"; do
        [ -s "$unix_folder/$file" ] || fail "$folder has no $file"
    done

    [ -f "$link" ] || fail "no Start menu shortcut $link"
    # Its target, in the ANSI form that every shortcut carries.
    LC_ALL=C grep -aqF "$folder\\lunzhou.exe" "$link" ||
        fail "the shortcut $link does not lead to $folder\\lunzhou.exe"

    read_key "$root\\$key_path" || fail "no uninstall entry $root\\$key_path"
    local -A expected=(
        [DisplayName]="$name"
        [DisplayVersion]="$version"
        [DisplayIcon]="$folder\\lunzhou.exe,0"
        [Publisher]="轮轴书院的开发者"
        [InstallLocation]="$folder"
        [UninstallString]="\"$folder\\uninstall.exe\""
        [QuietUninstallString]="\"$folder\\uninstall.exe\" /S"
        [NoModify]="dword:00000001"
        [NoRepair]="dword:00000001"
    )
    local value
    for value in "${!expected[@]}"; do
        [ "${values[$value]-}" = "${expected[$value]}" ] ||
            fail "$root\\$key_path $value is '${values[$value]-}', not '${expected[$value]}'"
    done
    # The size that Apps and features shows, in KiB: that of the folder, within a tenth.
    estimated="${values[EstimatedSize]-}"
    [[ "$estimated" =~ ^dword:[0-9a-f]{8}$ ]] || fail "EstimatedSize is '$estimated'"
    estimated=$((16#${estimated#dword:}))
    size_kb="$(find "$unix_folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')"
    ((estimated * 10 >= size_kb * 9 && estimated * 10 <= size_kb * 11)) ||
        fail "EstimatedSize is $estimated KiB, the folder holds $size_kb KiB"
}

step "silent setup for the current user"
"$wine" "$setup" /S || fail "the setup ended with status $?"
settle
check_installation HKCU "$user_folder" "$user_link"
# Per user is the default, also for an administrator (which Wine's user is).
! key_exists "HKLM\\$key_path" || fail "the setup for the current user wrote HKLM\\$key_path"
[ ! -e "$(unix_path "$machine_folder")" ] || fail "the setup for the current user wrote $machine_folder"
[ ! -e "$machine_link" ] || fail "the setup for the current user made $machine_link"
check_progress_kept
user_program="$(unix_path "$user_folder")/lunzhou.exe"

step "the installed program answers --version"
answer="$("$wine" "$user_program" --version; echo .)"
[ "$answer" = "$name $version"$'\n.' ] || fail "lunzhou.exe --version answered '${answer%.}'"

step "the installed program starts: Qt, its platform plugin and its settings check"
# Two settings that must differ are the same: the program says so on standard error once Qt
# has started (a missing plugin would have stopped it before), then waits in a message box.
# No update page is asked for then; the address is a closed local port all the same.
LUNZHOU_EDITOR_PHRASE=同 LUNZHOU_EDITOR_CODE_WORD=同 LUNZHOU_UPDATE_URL=http://127.0.0.1:9/ \
    "$wine" "$user_program" >"$tmp/start.out" 2>"$tmp/start.err" &
program=$!
for _ in $(seq 120); do
    grep -q 'LUNZHOU_EDITOR_PHRASE' "$tmp/start.err" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.5
done
started=0
grep -q '^lunzhou: .*LUNZHOU_EDITOR_PHRASE 和 LUNZHOU_EDITOR_CODE_WORD' "$tmp/start.err" && started=1
"$wineserver" -k # ends its message box
wait "$program" || true
((started)) || fail "the installed program did not start: $(cat "$tmp/start.out" "$tmp/start.err")"
settle
check_progress_kept

step "silent uninstall as Apps and features runs it (QuietUninstallString)"
read_key "HKCU\\$key_path" || fail "HKCU\\$key_path is gone"
quiet="${values[QuietUninstallString]-}"
[[ "$quiet" =~ ^\"([^\"]+)\"\ (.*)$ ]] || fail "QuietUninstallString '$quiet' is not \"program\" options"
# shellcheck disable=SC2086 # the options are words
"$wine" "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the uninstaller ended with status $?"
settle # it runs from a copy of itself in %TEMP%
[ ! -e "$(unix_path "$user_folder")" ] ||
    fail "$user_folder is still there: $(find "$(unix_path "$user_folder")")"
[ ! -e "$user_link" ] || fail "the shortcut $user_link is still there"
! key_exists "HKCU\\$key_path" || fail "HKCU\\$key_path is still there"
check_progress_kept

step "silent setup for all users (/ALLUSERS, as administrator)"
"$wine" "$setup" /S /ALLUSERS || fail "the setup ended with status $?"
settle
check_installation HKLM "$machine_folder" "$machine_link"
! key_exists "HKCU\\$key_path" || fail "the setup for all users wrote HKCU\\$key_path"
[ ! -e "$user_link" ] || fail "the setup for all users made $user_link"
machine_unix="$(unix_path "$machine_folder")"
# Files of someone else's in the install folder, and in one of the setup's own folders.
printf 'mine\n' >"$machine_unix/笔记.txt"
printf 'mine\n' >"$machine_unix/platforms/other.dll"

step "silent uninstall for all users, in place (_?=) so that it can be waited for"
"$wine" "$machine_folder\\uninstall.exe" /S "_?=$machine_folder" ||
    fail "the uninstaller ended with status $?"
settle
# Running in place, it cannot delete itself on Windows (Wine lets it): the caller does.
rm -f "$machine_unix/uninstall.exe"
[ -d "$machine_unix" ] || fail "the uninstaller removed $machine_folder with files that it did not put there"
left="$(cd "$machine_unix" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')"
[ "$left" = "./platforms ./platforms/other.dll ./笔记.txt " ] ||
    fail "the uninstaller left in $machine_folder: $left (only the files put there after the setup may stay)"
[ ! -e "$machine_link" ] || fail "the shortcut $machine_link is still there"
! key_exists "HKLM\\$key_path" || fail "HKLM\\$key_path is still there"
check_progress_kept

echo "PASS: $setup installs, starts and uninstalls for the current user and for all users"
