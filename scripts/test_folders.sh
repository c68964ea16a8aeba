# Sourced by the scripts that run tests (test.sh, memcheck.sh): the folders a run makes sit in one
# folder of its own, $scratch, removed when the script ends, however it ends. Tests get an empty
# preferences folder, never the user's own, a runtime folder where none is set, and
# $scratch/tmp for their TMPDIR.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
export XDG_CONFIG_HOME=$scratch/config
mkdir "$XDG_CONFIG_HOME" "$scratch/tmp"
