#!/usr/bin/env bash
# `make package` as a Debian maintainer checks it, without installing it on this machine:
# the .deb is built in a Release tree of its own, built again to the same bytes, unpacked
# with dpkg -x into a temporary folder, and looked at with dpkg-deb, its own program,
# the desktop's validators and lintian.
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source=$1
build=$2
version=$3
fail() { echo "package: $*" >&2; exit 1; }

deb=$("$source/scripts/make-package" "$build" 4)
[ "$(basename "$deb")" = "zarvix_${version}_amd64.deb" ] || fail "the package is $(basename "$deb")"
first=$(sha256sum <"$deb")
(cd "$build" && cpack -G DEB >cpack-again.log 2>&1) || fail "the second cpack failed"
[ "$(sha256sum <"$deb")" = "$first" ] || fail "a second packaging of the same tree gave other bytes"

info=$(dpkg-deb --info "$deb")
for field in "Package: zarvix" "Version: $version" "Section: utils" "Priority: optional" \
             "Architecture: amd64" "Maintainer: The Zarvix developers <"; do
  grep -q "^ $field" <<<"$info" || fail "dpkg-deb --info has no '$field'"
done
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libc6 libx11-6 libfreetype6 libfontconfig1 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(grep -c '^  ' <<<"$info")" -ge 5 ] || fail "the description has no paragraphs of its own"

contents=$(dpkg-deb --contents "$deb")
owners=$(awk '{print $2}' <<<"$contents" | sort -u)
[ "$owners" = "root/root" ] || fail "files not owned by root: $owners"
while read -r mode _ _ _ _ path; do
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "$path is $mode" ;;
    *) if [ "$path" = ./usr/bin/zarvix ]; then want=-rwxr-xr-x; else want=-rw-r--r--; fi
       [ "$mode" = "$want" ] || fail "$path is $mode, not $want" ;;
  esac
done <<<"$contents"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
program=$root/usr/bin/zarvix
[ "$(env -u DISPLAY ZARVIX_DRIVER= "$program" --version | head -n 1)" = "zarvix $version" ] \
  || fail "the unpacked program's --version is not 'zarvix $version'"
help=$(env -u DISPLAY "$program" --help) || fail "--help exited $? without a display"
grep -q '^Usage: zarvix ' <<<"$help" || fail "--help prints no usage"
file "$program" | grep -q 'stripped' && ! file "$program" | grep -q 'not stripped' || fail "the program is not stripped"
readelf -d "$program" | grep -q 'BIND_NOW' || fail "the program is not linked with -z now"
readelf -l "$program" | grep -q 'GNU_RELRO' || fail "the program has no RELRO segment"
symbols=$(nm -D "$program")
grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -q ' U __[a-z]*printf_chk' <<<"$symbols" || fail "the program is not built with _FORTIFY_SOURCE"

share=$root/usr/share
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/org.zarvix.Zarvix.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] || fail "the ${size}x${size} icon is not a PNG of that size"
done
entry=$share/applications/org.zarvix.Zarvix.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=zarvix %f' "$entry" || fail "the desktop entry does not start zarvix with the file"
grep -qx 'Icon=org.zarvix.Zarvix' "$entry" || fail "the desktop entry names another icon"
metainfo=$share/metainfo/org.zarvix.Zarvix.metainfo.xml
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
grep -q '^[EW]:' <<<"$report" && fail "appstreamcli: $report"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
man=$share/man/man1/zarvix.1.gz
gzip -t "$man" || fail "the manual page is not gzipped"
[ "$(od -An -tu1 -j4 -N4 "$man" | tr -s ' ')" = " 0 0 0 0" ] || fail "the manual page's gzip header has a time stamp"
warnings=$(zcat "$man" | groff -ww -z -man 2>&1) ; [ -z "$warnings" ] || fail "groff: $warnings"
[ -f "$share/doc/zarvix/copyright" ] && [ -f "$share/doc/zarvix/changelog.gz" ] || fail "no copyright or changelog"
head -n 1 "$share/doc/zarvix/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable"
grep -q '^@19' "$share/zarvix/oso001.msg" || fail "no message file"

lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
grep -q '^[EW]:' <<<"$lint" && fail "lintian: $lint"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(du -sk "$root/usr" | cut -f1) KiB installed"
