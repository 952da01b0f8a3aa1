#!/usr/bin/env bash
# run-gtest.sh BINARY [ARGS...]: runs a GoogleTest binary and fails when it ended before its tests
# did: a program path that calls exit or _exit on purpose (FatalExit, the fatal error paths) would
# otherwise end a test binary early with status 0 and look like a pass.
set -u
marker=$(mktemp)
TEST_PREMATURE_EXIT_FILE="$marker" "$@"
status=$?
if [ -e "$marker" ]; then
  rm -f "$marker"
  echo "run-gtest: $1 ended before its tests finished (status $status)" >&2
  exit 1
fi
exit "$status"
