#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop needs of it: the
# program, its message file where the program looks for it, a valid desktop entry naming
# the program and its icon, and the icon as a 32 x 32 PNG in the hicolor theme.
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install tree: $*" >&2; exit 1; }
[ -x "$prefix/bin/zarvix" ] || fail "no program at bin/zarvix"
grep -q '^@19' "$prefix/share/zarvix/oso001.msg" || fail "no message file at share/zarvix/oso001.msg"
entry=$prefix/share/applications/zarvix.desktop
[ -f "$entry" ] || fail "no desktop entry at share/applications/zarvix.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
grep -qx 'Exec=zarvix' "$entry" || fail "the desktop entry does not start zarvix"
grep -qx 'Icon=zarvix' "$entry" || fail "the desktop entry does not name the icon zarvix"
icon=$prefix/share/icons/hicolor/32x32/apps/zarvix.png
[ -f "$icon" ] || fail "no icon at share/icons/hicolor/32x32/apps/zarvix.png"
size=$(identify -format '%m %wx%h' "$icon")
[ "$size" = "PNG 32x32" ] || fail "the icon is $size, not a 32 x 32 PNG"
rm -rf "$prefix"
echo "install tree: complete"
