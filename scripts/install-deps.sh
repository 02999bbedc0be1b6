#!/usr/bin/env bash
# Installs the Debian packages Quillet builds, tests and runs with; with
# "package", only those that building the Debian package needs
# (scripts/make-package.sh). Quick when everything is present already.
# Then the npm test peers of tests/peers, at the exact versions its lock file
# pins, into tests/peers/node_modules (never used by the program).
#
# Usage: scripts/install-deps.sh [package]
set -euo pipefail

# Building the program and its package: the compiler and build tools, the
# libraries' headers, dpkg-buildflags and dpkg-shlibdeps (dpkg-dev), file
# (CPack finds the binaries to compute the dependencies of with it), and
# lintian, which checks the package.
package=(
  g++ cmake ninja-build
  qt6-base-dev libqscintilla2-qt6-dev libgl-dev libxml2-dev
  qt6-webengine-dev libtidy-dev pkg-config
  dpkg-dev file lintian
)

# Everything else the tests, benchmarks and fuzzers use.
more=(
  libxml2-utils libbenchmark-dev libx11-dev libxdamage-dev
  xvfb xauth imagemagick fonts-dejavu-core
  # the installed tree's validators and the manual page
  desktop-file-utils appstream man-db
  # Convert's markup options are tested against real parsers (parse5, acorn)
  # on real pages and scripts (Apache's and Git's HTML manuals, jQuery), and
  # benchmarked against tidy
  nodejs node-parse5 node-acorn apache2-doc git-doc libjs-jquery tidy time
  # the libFuzzer harnesses in fuzz/ (scripts/run-fuzz.sh), and pugixml for
  # the XML differ's benchmark
  clang-14 libclang-rt-14-dev libpugixml-dev
  # the editor read through AT-SPI as a screen reader reads it, on a
  # session bus of its own, with a key typed through XTest
  at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon xdotool
  # PHP pages in the live preview; the full XML comparison checked against
  # xmldiff; side-by-side timings
  php-cgi php-cli xmldiff hyperfine
)

case "${1:-}" in
  "") packages=("${package[@]}" "${more[@]}") ;;
  package) packages=("${package[@]}") ;;
  *) echo "usage: $0 [package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm for the test peers: Debian's, unless the installed Node.js brings its own
# (NodeSource's nodejs does, and conflicts with Debian's npm).
[ -z "${1:-}" ] && ! command -v npm >/dev/null && missing+=(npm)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "" ]; then
  peers="$(cd "$(dirname "$0")/.." && pwd)/tests/peers"
  installed=$(node -p "require('$peers/node_modules/emmet/package.json').version" 2>/dev/null || true)
  wanted=$(node -p "require('$peers/package.json').dependencies.emmet")
  if [ "$installed" != "$wanted" ]; then
    npm ci --prefix "$peers" --no-audit --no-fund --ignore-scripts
  fi
fi
