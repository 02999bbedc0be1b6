#!/usr/bin/env bash
# The layers' include rules: each folder of src/ includes only from the
# folders below it, so dependencies run one way,
#   app -> frame -> commands -> host, textbox, ui -> core.
# Prints every include that breaks them and fails; quiet when all hold.
#
# Usage: check-includes.sh SRC_DIR
set -euo pipefail
src="$1"

# The folders each layer may include from, besides its own.
declare -A allowed=(
  [core]=""
  [ui]="core"
  [textbox]="core ui"
  [host]="core ui textbox"
  [commands]="core ui textbox host"
  [frame]="core ui textbox host commands"
  [app]="core ui textbox host commands frame"
)

status=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
  layer="${file#"$src"/}"
  layer="${layer%%/*}"
  target="${included%%/*}"
  # A file's own folder's neighbours, and headers found beside it.
  [[ "$included" == */* ]] || continue
  [ "$target" = "$layer" ] && continue
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "$file:$line: src/$layer/ is no known layer; add it to ${BASH_SOURCE[0]##*/}"
    status=1
    continue
  fi
  if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
    echo "$file:$line: src/$layer/ must not include $included: $layer/ may include only from ${allowed[$layer]:-core/ itself}"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" --include='*.h' --include='*.cpp' | sort)
exit $status
