#!/usr/bin/env bash
# Builds Zorvek, starts the simulated back end on 127.0.0.1 and the console, the zorvek program,
# against it. The back end stops when the console exits. Without a display the console runs under
# Xvfb and a screenshot of its window is saved. ZORVEK_START_LEAVE_OUT=all scripts/run.sh starts the
# same program plain, without its start-up tricks.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh

cmake -S "$root" -B "$root/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEK_BUILD_TESTS=OFF
# CMAKE_BUILD_PARALLEL_LEVEL limits the build jobs, as it does for cmake itself; else every core.
cmake --build "$root/build-run" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target zorvek zorvek-sim
program=$root/build-run/src/start/zorvek

port=${ZORVEK_SIM_PORT:-25608}
file_port=${ZORVEK_SIM_FILE_PORT:-25609}
# Everything the run puts in the temporary folder sits in one folder of its own, removed when the run
# ends: the back end's log and the file service's seeded tree (12 MB), which the simulated back end,
# stopped by a signal, leaves behind itself.
scratch=$(mktemp -d)
log=$scratch/sim.log
TMPDIR=$scratch "$root/build-run/sim/zorvek-sim" --port "$port" --file-port "$file_port" >"$log" 2>&1 &
sim_pid=$!
console_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$console_pid" ] && kill "$console_pid" 2>/dev/null || true
    kill "$sim_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

for _ in $(seq 100); do
    grep -q "^file service listening on" "$log" && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
bound=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$log")
[ -n "$bound" ] || { echo "run: the simulated back end did not start" >&2; cat "$log" >&2; exit 1; }
file_bound=$(sed -n 's/^file service listening on \([0-9]*\)$/\1/p' "$log")
[ -n "$file_bound" ] || { echo "run: the simulated file service did not start" >&2; cat "$log" >&2; exit 1; }
export ZORVEK_BACKEND_URL="http://127.0.0.1:$bound"
# The demo user of the simulated file service (see README).
export ZORVEK_FILE_SERVICE_URL="http://127.0.0.1:$file_bound/"
export ZORVEK_FILE_SERVICE_UID="zorvek-demo-uid"
export ZORVEK_FILE_SERVICE_SALT="zorvek-demo-salt"
echo "run: simulated back end on $ZORVEK_BACKEND_URL (log in as admin / zorvek-demo)"
echo "run: simulated file service on $ZORVEK_FILE_SERVICE_URL (route /file)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$program" "$@"
    exit $?
fi

echo "run: no display found; running the console under Xvfb and taking a screenshot"
# Xvfb picks a free display and writes its number once it takes clients; a display that does not
# answer a client as well means no console can run on it. -noreset: a server whose last client (here
# the xdotool that asks) leaves resets itself and drops a client that connects meanwhile, as the
# console does right after.
mkfifo "$scratch/display"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp -noreset 5>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 30 display <"$scratch/display" || true
if [ -z "$display" ] || ! DISPLAY=":$display" timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "run: the virtual display (Xvfb) did not start or does not answer, so the console cannot run;" \
        "its output:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
"$program" "$@" &
console_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorvek$' | head -n 1) || true
if [ -z "$window" ]; then
    echo "run: the console window did not appear" >&2
    exit 1
fi
sleep 2 # let the first replies arrive and paint
mkdir -p "$root/.shots"
shot="$root/.shots/zorvek-$(date +%Y%m%d-%H%M%S).png"
import -window "$window" "$shot"
echo "run: screenshot of the console saved to $shot"
