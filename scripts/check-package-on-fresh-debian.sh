#!/usr/bin/env bash
# Checks that the README's packaging steps work on a fresh Debian 12 machine:
# in a minimal Debian 12 root made with debootstrap, as root, runs
# scripts/make-package.sh on a clone of the committed HEAD, installs the
# package with apt-get, then runs the installed quillet. Each run starts from
# the fresh root again; only the first one downloads it (about 1 minute).
# Installing the build packages and building take 10 to 15 minutes on two
# cores, and need Debian's mirrors.
#
# Usage (as root): scripts/check-package-on-fresh-debian.sh [DIR]
#   DIR (default /tmp/quillet-fresh-debian) keeps fresh.tar, the fresh root,
#   and root/, the machine of the last run, to look into afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run it as root: it makes and enters a chroot" >&2; exit 1; }
dir=$(realpath -m "${1:-/tmp/quillet-fresh-debian}")
root=$dir/root
[ ! -e "$dir" ] || [ -f "$dir/fresh.tar" ] || [ -z "$(ls -A "$dir")" ] ||
  { echo "$dir is neither empty nor one this script made" >&2; exit 1; }

step() {
  local start=$SECONDS
  echo "== $1"
  shift
  "$@"
  echo "== $((SECONDS - start)) s"
}

# Runs a command in the root with proc, sys and dev mounted in a mount
# namespace of its own, so no mount outlives the command, even on failure.
# One compiler a core: Ninja's default of two more only adds memory pressure.
in_root() {
  unshare -m --propagation private bash -c '
    root=$1; shift
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" "$@"
  ' bash "$root" "$@"
}

make_fresh_root() {
  command -v debootstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
  local base=$dir/base
  rm -rf "$base"
  # Minimal: what a Debian 12 container starts with, so a package that the
  # scripts need and fail to install shows.
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian
  # The sources of a Debian 12 installation, security updates included.
  cat >"$base/etc/apt/sources.list" <<'EOF'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
  tar -C "$base" --numeric-owner -cpf "$dir/fresh.tar" .
  rm -rf "$base"
}

fresh_copy() {
  rm -rf "$root"
  mkdir -p "$root"
  tar -C "$root" -xpf "$dir/fresh.tar"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  git clone -q --no-checkout "$PWD" "$root/root/quillet"
  git -C "$root/root/quillet" checkout -q "$(git rev-parse HEAD)"
}

check_installed() {
  local version said expected converted
  version=$(sed -n 's/^project(Quillet VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  said=$(in_root quillet --version)
  [ "$said" = "Tarnwick Quillet $version" ] || { echo "quillet --version says: $said"; return 1; }
  expected='<p class=a>Text</p>'
  converted=$(in_root sh -c 'printf "<P CLASS=a>Text</P>" | quillet convert --set LowercaseTags=1 -')
  [ "$converted" = "$expected" ] ||
    { echo "quillet convert gave '$converted', not '$expected'"; return 1; }
  echo "quillet --version and quillet convert work"
}

mkdir -p "$dir"
[ -f "$dir/fresh.tar" ] || step "debootstrap Debian 12 into $dir/fresh.tar" make_fresh_root
step "fresh root in $root, with a clone of $(git rev-parse --short HEAD)" fresh_copy
step "scripts/make-package.sh" in_root sh -c 'cd /root/quillet && scripts/make-package.sh'
step "apt-get install ./dist/quillet_*.deb" in_root sh -c \
  'cd /root/quillet && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./dist/quillet_*.deb'
step "the installed program" check_installed
