#!/usr/bin/env bash
# Runs a test program in folders of its own: HOME, the XDG folders (config, data, cache, state,
# runtime) and TMPDIR all lie in one new folder in the temporary folder it was given, which goes when
# the program ends. What the test writes goes there, and so does what the programs it starts write
# (Qt's file-dialog history, dconf, the D-Bus and accessibility buses, pictures, downloads). CTest
# starts every test through it (tests/CMakeLists.txt); a test program started alone makes such a
# folder itself (tests/support/own_folders.cpp).
#
#   tests/own_folders.sh LIMIT command [argument ...]
#
# LIMIT: the seconds the command may run. It is then ended, with everything it started, by this
# script, which removes the folder; CTest's own time-out, which comes later, would kill this script too.
set -uo pipefail
limit=$1
shift

folder=$(mktemp -d "${TMPDIR:-/tmp}/zorvek-test.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
export ZORVEK_TEST_FOLDER=$folder
export HOME=$folder/home TMPDIR=$folder/tmp
export XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data XDG_CACHE_HOME=$folder/cache
export XDG_STATE_HOME=$folder/state XDG_RUNTIME_DIR=$folder/runtime
mkdir "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# timeout runs the command in a process group of its own and passes on a signal sent to it.
timeout --kill-after=5 "$limit" "$@" &
running=$!
trap 'kill -TERM "$running" 2>/dev/null' INT TERM HUP
# A signal ends a wait early; the status is the command's once it has ended.
wait "$running"
status=$?
while kill -0 "$running" 2>/dev/null; do
    wait "$running"
    status=$?
done
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "own_folders: $(basename "$1") still ran after $limit s and was ended" >&2
fi
exit "$status"
