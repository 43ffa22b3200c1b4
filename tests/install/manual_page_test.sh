#!/usr/bin/env bash
# The manual page: every section a reader looks for, in order, and no warning from groff.
#   manual_page_test.sh zarvix.1
set -uo pipefail
page=$1
warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || { echo "manual page: groff: $warnings" >&2; exit 1; }
sections=$(sed -n 's/^\.SH //p' "$page" | tr '\n' '|')
want="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|ENVIRONMENT|FILES|EXIT STATUS|EXAMPLES|NOTES|SEE ALSO|"
[ "$sections" = "$want" ] || { echo "manual page: sections $sections, not $want" >&2; exit 1; }
grep -q '^\.TH ZARVIX 1 "[0-9-]*" "zarvix [0-9.]*"' "$page" || { echo "manual page: no date or version" >&2; exit 1; }
echo "manual page: complete"
