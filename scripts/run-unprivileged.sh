#!/usr/bin/env bash
# run-unprivileged.sh BINARY [ARGS...]: runs a GoogleTest binary as the unprivileged user "nobody"
# when started as root, where tests of file permissions would otherwise pass every check and skip.
# As any other user those tests already ran with the rest, so there is nothing to do.
set -u
if [ "$(id -u)" != 0 ]; then
  echo "run-unprivileged: not root, the permission tests ran with the others"
  exit 0
fi
# The build tree may lie where nobody cannot reach: the binary runs from a folder of its own, with
# its temporary files in it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/"
mkdir "$work/tmp"
binary="$work/$(basename "$1")"
shift
chown -R 65534:65534 "$work"
cd "$work"
# A binary that ends before its tests did leaves this file behind (see run-gtest.sh).
marker="$work/premature-exit"
setpriv --reuid=65534 --regid=65534 --clear-groups \
  env HOME="$work" XDG_CACHE_HOME="$work/cache" TEST_PREMATURE_EXIT_FILE="$marker" TEST_TMPDIR="$work/tmp/" TMPDIR="$work/tmp" "$binary" "$@"
status=$?
if [ -e "$marker" ]; then
  echo "run-unprivileged: $binary ended before its tests finished (status $status)" >&2
  exit 1
fi
exit "$status"
