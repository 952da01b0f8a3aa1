#!/usr/bin/env bash
# run-gtest.sh BINARY [ARGS...]: runs a GoogleTest binary and fails when it ended before its tests
# did: a program path that calls exit or _exit on purpose (FatalExit, the fatal error paths) would
# otherwise end a test binary early with status 0 and look like a pass.
# The binary gets a temporary folder of its own, removed afterwards: its tests' files of fixed names
# cannot meet those of another run of the same tests on the machine (the other build, a second copy).
# Its cache folder is there too: a test run leaves nothing in the user's.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
marker="$work/premature-exit"
mkdir "$work/tmp"
: >"$marker"
# Screenshots stay where a reviewer finds them, unless the caller chose a folder.
TEST_PREMATURE_EXIT_FILE="$marker" TEST_TMPDIR="$work/tmp/" TMPDIR="$work/tmp" XDG_CACHE_HOME="$work/cache" \
  QOR_SCREENSHOT_DIR="${QOR_SCREENSHOT_DIR:-${TMPDIR:-/tmp}}" "$@"
status=$?
if [ -e "$marker" ]; then
  echo "run-gtest: $1 ended before its tests finished (status $status)" >&2
  exit 1
fi
exit "$status"
