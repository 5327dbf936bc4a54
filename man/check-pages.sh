#!/bin/sh
# Renders each manual page given with man-db, all groff warnings on, in a
# UTF-8 and in the C locale, and checks it with mandoc's linter.  Any message
# fails the check; an empty rendering too.
set -u
LC_ALL=C.UTF-8
MANWIDTH=80
MANPAGER=cat
export LC_ALL MANWIDTH MANPAGER
for tool in man mandoc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool not found: tools/setup-debian.sh installs it" >&2
    exit 1
  fi
done

failed=0
for page in "$@"; do
  for locale in C.UTF-8 C; do
    out=$(mktemp)
    messages=$(LC_ALL=$locale man --warnings=w -l "$page" 2>&1 >"$out")
    if [ -n "$messages" ]; then
      printf '%s (%s):\n%s\n' "$page" "$locale" "$messages" >&2
      failed=1
    elif [ ! -s "$out" ]; then
      printf '%s (%s): rendered nothing\n' "$page" "$locale" >&2
      failed=1
    fi
    rm -f "$out"
  done
  messages=$(mandoc -T lint -W style "$page" 2>&1)
  if [ -n "$messages" ]; then
    printf '%s\n' "$messages" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "$# pages render without warnings"
exit "$failed"
