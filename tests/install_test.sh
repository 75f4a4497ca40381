#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# launcher and the AppStream metadata pass Debian's validators, the icons are in the hicolor
# theme; then builds the Debian package and checks its dependencies and contents.
#   tests/install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/lunzhou"
desktop-file-validate "$prefix/share/applications/org.lunzhou.Lunzhou.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.lunzhou.Lunzhou.metainfo.xml"
grep -q '^Icon=lunzhou$' "$prefix/share/applications/org.lunzhou.Lunzhou.desktop"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/lunzhou.svg"
for size in 16 24 32 48 64 128 256 512; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/lunzhou.png" | grep -q "PNG image data, $size x $size"
done

(cd "$build" && cpack -G DEB -B "$prefix/deb" >/dev/null)
deb="$(ls "$prefix"/deb/lunzhou_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 libfontconfig1 fonts-noto-cjk; do
    grep -q "$needed" <<<"$depends" || { echo "the package does not depend on $needed: $depends"; exit 1; }
done
dpkg-deb -f "$deb" Recommends | grep -q fcitx5-frontend-qt6
contents="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/lunzhou ./usr/share/applications/org.lunzhou.Lunzhou.desktop \
    ./usr/share/metainfo/org.lunzhou.Lunzhou.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/lunzhou.png; do
    grep -q " $file\$" <<<"$contents" || { echo "the package lacks $file"; exit 1; }
done
dpkg-deb -x "$deb" "$prefix/root"
if ldd "$prefix/root/usr/bin/lunzhou" | grep -q 'not found'; then
    echo "the packaged program misses libraries:"; ldd "$prefix/root/usr/bin/lunzhou"; exit 1
fi
echo "install, launcher, metadata, icons and package: all good"
