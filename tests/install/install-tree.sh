#!/usr/bin/env bash
# Installs the built tree into a staging folder, as a package build would, and
# checks that exactly the expected files land there, each icon at its size.
set -euo pipefail
build=$1 stage=$2 id=$3

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/quillet
usr/lib/quillet/modules/libquillet_preview.so
usr/share/applications/$id.desktop
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/quillet.1
usr/share/metainfo/$id.metainfo.xml"
installed=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "The installed files are not the expected ones (< expected, > installed):"
  diff <(LC_ALL=C sort <<<"$expected") - <<<"$installed"
  exit 1
fi
[ -x "$stage/usr/bin/quillet" ] || { echo "usr/bin/quillet is not executable"; exit 1; }
# The desktop entry names the installed icons.
grep -qx "Icon=$id" "$stage/usr/share/applications/$id.desktop" ||
  { echo "usr/share/applications/$id.desktop does not say Icon=$id"; exit 1; }
for size in 48 256; do
  icon=usr/share/icons/hicolor/${size}x$size/apps/$id.png
  file "$stage/$icon" | grep -q "PNG image data, $size x $size," ||
    { echo "$icon is not a $size x $size PNG: $(file -b "$stage/$icon")"; exit 1; }
done
