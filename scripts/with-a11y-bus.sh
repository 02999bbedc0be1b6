#!/bin/sh
# Runs a command on a session bus of its own that carries the accessibility
# bus, with Qt's AT-SPI bridge switched on as when a screen reader runs.
# Usage: scripts/with-a11y-bus.sh COMMAND [ARG...]
# (needs dbus-run-session and at-spi2-core)
set -eu
if [ -z "${QUILLET_A11Y_BUS:-}" ]; then
  QUILLET_A11Y_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
# Qt's bridge waits for the accessibility bus to appear but never starts
# it; asking for its address does.
dbus-send --session --print-reply --reply-timeout=10000 --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
