# Sourced by the Windows scripts: a Wine prefix of its own, as a Chinese school computer has it.
#   wine_prefix WORK [QT]
# makes the prefix WORK/prefix (no crash dialog: a crash ends the program with its backtrace),
# maps drive D: to WORK/drive-d, where the earlier version kept the progress files, installs a
# Chinese font, and exports what Wine and Qt need: with QT (Qt for Windows' folder) its
# libraries through WINEPATH and its plugins, for programs run from the build folder.
# The prefix's server runs until the caller ends it (wineserver -k): started once, not each
# time the last program ends, and never by a program whose output a reader waits to end.
wine_prefix() {
    local work=$1 qt=${2:-}
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all QT_FORCE_STDERR_LOGGING=1
    # No offer to download Wine's .NET and browser.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -n "$qt" ]; then
        export WINEPATH="Z:$qt/bin;Z:/usr/lib/gcc/x86_64-w64-mingw32/12-posix;Z:/usr/x86_64-w64-mingw32/lib"
        export QT_PLUGIN_PATH="Z:$qt/plugins"
    fi
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wineserver -p >/dev/null 2>&1
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
        /d 0 /f >/dev/null
    cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$WINEPREFIX/drive_c/windows/Fonts/"
    mkdir -p "$work/drive-d"
    ln -sfn "$work/drive-d" "$WINEPREFIX/dosdevices/d:"
}

# The Qt for Windows a build folder was configured with.
qt_of_build() {
    sed -n 's|^Qt6_DIR:[A-Z]*=\(.*\)/lib/cmake/Qt6$|\1|p' "$1/CMakeCache.txt"
}
