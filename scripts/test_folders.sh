# Sourced by the scripts that run tests (test.sh, memcheck.sh): the folders a run makes sit in one
# folder of its own, $scratch, removed when the script ends, however it ends. CTest runs every test in
# folders of its own (HOME, XDG_*, TMPDIR: tests/own_folders.sh), made in $scratch/tmp, the TMPDIR the
# scripts give it: what a test killed by CTest leaves there goes with the run.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp"
