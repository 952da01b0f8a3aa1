#!/usr/bin/env bash
# build.sh KIND: configures and builds one build type into build/KIND (release or asan).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g") ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
jobs=$(nproc)
. scripts/ccache-env.sh
cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" "$@" >/dev/null
cmake --build "build/$kind" -j "$jobs"
