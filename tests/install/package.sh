#!/usr/bin/env bash
# Packs the built tree with scripts/make-package.sh (lintian errors fail it)
# and checks the package's files and its computed dependencies.
set -euo pipefail
source=$1 build=$2 out=$3 version=$4
command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
fail() { echo "$*"; exit 1; }

rm -rf "$out"
"$source/scripts/make-package.sh" "$build" "$out"
deb=$out/quillet_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; made: $(ls "$out")"

id=org.example.TarnwickQuillet
expected="usr/bin/quillet
usr/lib/quillet/modules/libquillet_preview.so
usr/share/applications/$id.desktop
usr/share/doc/quillet/changelog.gz
usr/share/doc/quillet/copyright
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/quillet.1.gz
usr/share/metainfo/$id.metainfo.xml"
packed=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$packed" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "The package's files are not the expected ones (< expected, > packed):"
  diff <(LC_ALL=C sort <<<"$expected") - <<<"$packed"
  exit 1
fi

# dpkg-shlibdeps found the libraries the program links.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libqscintilla2-qt6 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
