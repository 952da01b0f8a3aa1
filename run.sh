#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh release -DQOR_BUILD_TESTS=OFF
program=build/release/bin/qor
if [ ! -x "$program" ]; then
  echo "The application cannot be started yet: its main program is not built so far." >&2
  echo "The libraries built so far are in build/release." >&2
  exit 1
fi
exec "$program" "$@"
