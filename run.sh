#!/usr/bin/env bash
# Installs what is missing, builds the program in its checkout and starts it with the given
# arguments in the folder the command was typed in, which names and the work folder are taken from.
set -euo pipefail
checkout=$(dirname "$0")
"$checkout/scripts/install-deps.sh"
"$checkout/scripts/build.sh" release -DQOR_BUILD_TESTS=OFF
exec "$checkout/build/release/bin/qor" "$@"
