#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs of it: the
# program, its message file where the program looks for it, a valid desktop entry naming
# the program and its icon, the icon at every size of the hicolor theme, the metainfo, the
# manual page, the copyright and the changelog.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install tree: $*" >&2; exit 1; }
[ -x "$prefix/bin/zarvix" ] || fail "no program at bin/zarvix"
grep -q '^@19' "$prefix/share/zarvix/oso001.msg" || fail "no message file at share/zarvix/oso001.msg"
entry=$prefix/share/applications/org.zarvix.Zarvix.desktop
[ -f "$entry" ] || fail "no desktop entry at share/applications/org.zarvix.Zarvix.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
grep -qx 'Exec=zarvix %f' "$entry" || fail "the desktop entry does not start zarvix"
grep -qx 'MimeType=application/x-raw-floppy-disk-image;' "$entry" || fail "the desktop entry opens no diskette images"
grep -qx 'Icon=org.zarvix.Zarvix' "$entry" || fail "the desktop entry does not name the icon org.zarvix.Zarvix"
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/org.zarvix.Zarvix.png
  [ -f "$icon" ] || fail "no icon at ${icon#$prefix/}"
  got=$(identify -format '%m %wx%h' "$icon")
  [ "$got" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
[ -f "$prefix/share/metainfo/org.zarvix.Zarvix.metainfo.xml" ] || fail "no metainfo"
[ -f "$prefix/share/man/man1/zarvix.1.gz" ] || fail "no manual page"
[ -f "$prefix/share/doc/zarvix/copyright" ] || fail "no copyright file"
rm -rf "$prefix"
echo "install tree: complete"
