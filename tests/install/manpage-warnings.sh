#!/usr/bin/env bash
# The manual page formats without a single warning, checked the way lintian
# does it.
set -euo pipefail
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man --warnings on $1:"
  echo "$warnings"
  exit 1
fi
