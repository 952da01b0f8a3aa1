#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh release -DQOR_BUILD_TESTS=OFF
exec build/release/bin/qor "$@"
