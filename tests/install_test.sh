#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# launcher and the AppStream metadata pass the validators, the icons are in the hicolor theme
# under the launcher's id, the English and Chinese manual pages render without warnings and
# document every option and setting, the teachers' guide is there whole; then builds the
# Debian package and checks it: lintian finds no error, and it has its dependencies and
# recommendations, copyright, changelog, manual pages, the teachers' guide and a stripped,
# hardened program.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/lunzhou"

# The launcher: the desktop names the program's windows and its icon by the launcher's id.
launcher="$prefix/share/applications/org.lunzhou.Lunzhou.desktop"
app_id="$(basename "$launcher" .desktop)"
desktop-file-validate "$launcher"
grep -qx "Icon=$app_id" "$launcher" || fail "the launcher's icon is not its id: $(grep Icon "$launcher")"
grep -qx "StartupWMClass=$app_id" "$launcher" ||
    fail "the launcher's StartupWMClass is not its id: $(grep StartupWMClass "$launcher")"
# Keywords in English, and in Chinese under their own key.
keywords="$(sed -n 's/^Keywords=//p' "$launcher")"
[ -n "$keywords" ] && ! LC_ALL=C grep -q '[^ -~]' <<<"$keywords" ||
    fail "the launcher's Keywords are not English alone: $keywords"
grep -q '^Keywords\[zh_CN\]=.*汽车;' "$launcher" || fail "the launcher has no Chinese Keywords[zh_CN]"

# The AppStream metadata, and its screenshots: the README's, under the home page.
metainfo="$prefix/share/metainfo/org.lunzhou.Lunzhou.metainfo.xml"
appstreamcli validate --no-net --explain "$metainfo"
appstream-util validate-relax --nonet "$metainfo"
homepage="$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")"
[ -n "$homepage" ] || fail "the metadata has no home page"
images="$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")"
while read -r image; do
    [[ "$image" == "${homepage%/}/screenshots/"* ]] || fail "screenshot $image is not under $homepage"
    test -f "$source/docs/screenshots/$(basename "$image")" || fail "no docs/screenshots for $image"
done <<<"$images"
readme_shots="$(grep -o 'docs/screenshots/[^)]*\.png' "$source/README.md" | xargs -n1 basename | sort -u)"
[ "$(xargs -n1 basename <<<"$images" | sort)" = "$readme_shots" ] ||
    fail "the metadata's screenshots are not the README's: $images"
[ "$(grep -c '<screenshot type="default">' "$metainfo")" = 1 ] || fail "not one default screenshot"

grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
for size in 16 24 32 48 64 128 256 512; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size"
done
others="$(find "$prefix/share/icons" -type f ! -name "$app_id.*")"
[ -z "$others" ] || fail "icons not named $app_id: $others"

# Compressed as Debian wants: gzip -9n, with neither a name nor a time in the header.
check_gzip() {
    [ "$(od -An -tx1 -j3 -N6 "$1" | tr -d ' ')" = 000000000002 ] ||
        fail "$1 is not compressed with gzip -9n: $(od -An -tx1 -N10 "$1")"
}

# The manual pages, English and Chinese, with the same sections: no groff warning in a UTF-8
# terminal, and each option of --help and each setting that the program reads is in them.
settings="$(grep -o '"LUNZHOU_[A-Z_]*"' "$source/src/app/Settings.cpp" | tr -d '"' | sort -u)"
[ -n "$settings" ] || fail "no setting found in src/app/Settings.cpp"
options="$("$prefix/bin/lunzhou" --help | grep -oE -- '(^| )--?[a-z][a-z-]*' | sort -u)"
grep -qx ' -h' <<<"$options" && grep -qx ' --answer-sheet' <<<"$options" ||
    fail "lunzhou --help does not list its options: $options"
check_manpage() {  # FILE SECTION...
    local manpage="$1" text="$prefix/man.txt" option setting
    shift
    check_gzip "$manpage"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" >"$text" 2>"$prefix/man.err"
    [ ! -s "$prefix/man.err" ] || fail "$manpage has warnings: $(cat "$prefix/man.err")"
    [ "$(zcat "$manpage" | grep -c '^\.SH')" = $# ] || fail "$manpage has not $# sections"
    for section in "$@"; do
        grep -qx "$section" "$text" || fail "$manpage lacks $section"
    done
    for option in $options; do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" "$text" || fail "$manpage does not describe $option"
    done
    for setting in $settings; do
        grep -q "^ *$setting\$" "$text" || fail "$manpage does not describe $setting"
    done
}
check_manpage "$prefix/share/man/man1/lunzhou.1.gz" NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT \
    FILES 'EXIT STATUS' 'SEE ALSO'
check_manpage "$prefix/share/man/zh_CN/man1/lunzhou.1.gz" 名称 概要 描述 选项 环境变量 文件 退出状态 参见

# The teachers' guide to the course files, compressed as Debian keeps its documents.
guide="课程文件说明.md"
check_guide() {
    [ -f "$1" ] || fail "the teachers' guide $1 is not installed"
    check_gzip "$1"
    zcat "$1" | cmp -s - "$source/assets/guide/$guide" || fail "$1 is not assets/guide/$guide"
}
check_guide "$prefix/share/doc/lunzhou/$guide.gz"

(cd "$build" && cpack -G DEB -B "$prefix/deb" >/dev/null)
deb="$(ls "$prefix"/deb/lunzhou_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 libfontconfig1 fonts-noto-cjk \
    qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
# The program loads Qt's own Chinese texts from the package it depends on.
dpkg -S /usr/share/qt6/translations/qtbase_zh_CN.qm | grep -q '^qt6-translations-l10n:' ||
    fail "qtbase_zh_CN.qm does not come from qt6-translations-l10n"
recommends="$(dpkg-deb -f "$deb" Recommends)"
for wanted in fcitx5-frontend-qt6 qt6-wayland; do
    grep -q "$wanted" <<<"$recommends" || fail "the package does not recommend $wanted: $recommends"
done
dpkg-deb -f "$deb" Description | sed -n '2,$p' | grep -q 'automobile-construction course' ||
    fail "the package has no extended description"
contents="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/lunzhou ./usr/share/applications/org.lunzhou.Lunzhou.desktop \
    ./usr/share/metainfo/org.lunzhou.Lunzhou.metainfo.xml "./usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    ./usr/share/man/man1/lunzhou.1.gz ./usr/share/man/zh_CN/man1/lunzhou.1.gz ./usr/share/doc/lunzhou/copyright \
    ./usr/share/doc/lunzhou/changelog.Debian.gz; do
    grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
dpkg-deb -x "$deb" "$prefix/root"
# Looked for in the unpacked tree: the listing above may show a Chinese name escaped.
check_guide "$prefix/root/usr/share/doc/lunzhou/$guide.gz"
program="$prefix/root/usr/bin/lunzhou"
if ldd "$program" | grep -q 'not found'; then
    echo "the packaged program misses libraries:"; ldd "$program"; exit 1
fi

# The copyright file is machine-readable; the changelog's entry is this package's version and
# the metadata's release of it.
head -n1 "$prefix/root/usr/share/doc/lunzhou/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
changelog="$prefix/root/usr/share/doc/lunzhou/changelog.Debian.gz"
check_gzip "$changelog"
zcat "$changelog" >"$prefix/changelog"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-parsechangelog -l "$prefix/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's latest entry is not version $version"
released="$(date -u -d "$(dpkg-parsechangelog -l "$prefix/changelog" -S Date)" +%F)"
grep -q "<release version=\"${version%-*}\" date=\"$released\"/>" "$metainfo" ||
    fail "the metadata has no release ${version%-*} of $released, as the changelog says"

file "$program" | grep -q ', stripped$' || fail "the packaged program is not stripped: $(file "$program")"

# Hardened and without the paths of the machine that built it, unless the build is not meant
# for others (the sanitizer build, whose reports name the source files).
if grep -qx 'LUNZHOU_HARDENING:BOOL=ON' "$build/CMakeCache.txt"; then
    if grep -qaF -e "$source/" -e "$build/" "$program"; then
        fail "the packaged program holds the path of $source or $build"
    fi
    readelf -d "$program" | grep -q '(FLAGS) *BIND_NOW' || fail "the program is not bound at start"
    readelf -d "$program" | grep -q '(FLAGS_1) *Flags: NOW PIE' || fail "the program is not a PIE"
    readelf -lW "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
    symbols="$(readelf --dyn-syms -W "$program")"
    grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
    grep -Eq ' __[a-z]+_chk(@|$)' <<<"$symbols" || fail "the program calls no fortified function"
    # The compiler's options as recorded in each compilation unit of the unstripped program.
    producers="$(strings -a "$build/lunzhou" | grep '^GNU C++' | sort -u)" || true
    if [ -z "$producers" ]; then
        echo "no debug information in $build/lunzhou: its compiler options are not checked"
    else
        while read -r producer; do
            for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
                grep -q -- "$flag" <<<"$producer" || fail "a part of the program is built without $flag: $producer"
            done
        done <<<"$producers"
    fi
else
    echo "no hardening and build path checks: this build has LUNZHOU_HARDENING off" \
        "($(grep -E '^LUNZHOU_(SANITIZE|HARDENING)[:=]' "$build/CMakeCache.txt" | tr '\n' ' '))"
fi

echo "lintian:"
status=0
report="$(lintian --fail-on error --display-info --pedantic --show-overrides "$deb" 2>&1)" || status=$?
printf '%s\n' "${report:-(nothing to report)}"
if [ "$status" -ne 0 ] || grep -q '^E:' <<<"$report"; then
    fail "lintian finds errors in the package (status $status)"
fi
echo "install, launcher, metadata, icons, manual page, guide and package: all good"
