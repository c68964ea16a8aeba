#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: an X server (Xvfb), a D-Bus session, the
# accessibility bus with its registry, and Qt's accessibility bridge switched on.
#   scripts/with_atspi.sh build-test/tests/miners/tst_miners_accessible
set -euo pipefail

# What it starts, ended and waited for when it ends, so that they have removed their sockets and lock
# files before the caller removes the test's folders.
started=()
trap 'kill "${started[@]}" 2>/dev/null || true; wait "${started[@]}" 2>/dev/null || true' EXIT

# One pipe for each server that says where it listens: a reader of a pipe that one had written to
# could meet that writer closing its end before the next opened it, and read nothing.
bus_fifo=$(mktemp -u)
display_fifo=$(mktemp -u)
mkfifo "$bus_fifo" "$display_fifo"
# The session bus's socket lies in the runtime folder, which under CTest is the test's own
# (tests/own_folders.sh), not in /tmp, where the session bus's own configuration would put it.
dbus-daemon --session --address="unix:dir=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}" --nofork --print-address=5 \
    5>"$bus_fifo" 2>/dev/null &
started+=($!)
read -r DBUS_SESSION_BUS_ADDRESS <"$bus_fifo"
export DBUS_SESSION_BUS_ADDRESS
# -noreset: a server whose last client leaves resets itself and refuses a client that connects meanwhile.
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp -noreset 5>"$display_fifo" 2>/dev/null &
started+=($!)
read -r display <"$display_fifo"
rm -f "$bus_fifo" "$display_fifo"
export DISPLAY=":$display"

# The accessibility bus puts its socket in the runtime folder by itself.
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
started+=($!)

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
