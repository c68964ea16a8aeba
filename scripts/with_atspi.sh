#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: an X server (Xvfb), a D-Bus session, the
# accessibility bus with its registry, and Qt's accessibility bridge switched on.
#   scripts/with_atspi.sh build-test/tests/miners/tst_miners_accessible
set -euo pipefail

if [ -z "${ZORVEK_ATSPI_SESSION:-}" ]; then
    exec dbus-run-session -- env ZORVEK_ATSPI_SESSION=1 "$0" "$@"
fi

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$fifo" 2>/dev/null &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
export DISPLAY=":$display"

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
launcher=$!
# Waited for, so that they have removed their sockets and lock files before the caller removes the
# test's folders.
trap 'kill "$launcher" "$xvfb" 2>/dev/null || true; wait "$launcher" "$xvfb" 2>/dev/null || true' EXIT

# The registry is up once it answers on the accessibility bus.
ready=""
for _ in $(seq 200); do
    bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        2>/dev/null | tr -d ' ' || true)
    if [ -n "$bus" ] && dbus-send --bus="$bus" --print-reply --dest=org.a11y.atspi.Registry \
        /org/a11y/atspi/registry org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.1
done
[ -n "$ready" ] || { echo "with_atspi: the accessibility registry did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The X keyboard library reads a string past its end while it loads the keymap.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
"$@"
