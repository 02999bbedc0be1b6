#!/usr/bin/env bash
# Builds the Debian package dist/quillet_<version>_<arch>.deb and checks it
# with lintian (when installed; errors fail, warnings are shown).
#
#   scripts/make-package.sh              installs what building the package
#                                        needs, builds build-deb/ in Release
#                                        with Debian's hardening flags, then
#                                        packs it
#   scripts/make-package.sh BUILD [OUT]  packs the already built tree BUILD into
#                                        OUT (default dist/), as the tests do
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
  scripts/install-deps.sh package
  build=build-deb
  if [ ! -f "$build/CPackConfig.cmake" ]; then
    # CMake reads no CPPFLAGS, so _FORTIFY_SOURCE goes in with CXXFLAGS.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF
  fi
  cmake --build "$build" --target quillet quillet_preview
else
  build=$1
fi
build=$(realpath "$build")
out=$(realpath -m "${2:-dist}")

# CPack stages and packs inside the build tree; only the .deb goes to OUT.
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package")
mkdir -p "$out"
debs=("$build"/package/*.deb)
cp "${debs[@]}" "$out/"
deb="$out/$(basename "${debs[0]}")"
echo "Package: $deb"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
else
  echo "lintian is not installed: the package was not checked" >&2
fi
