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
# A folder this script configured with the same settings by the same cmake, and that nothing has
# configured since, is not configured again: that alone took most of a start through run.sh. Ninja
# still runs cmake itself when a CMakeLists.txt or a globbed folder changes.
cmake_program=$(command -v cmake)
settings=$(printf '%s\n' "$cmake_program" "$(stat -c %Y "$cmake_program")" "${CC-}" "${CXX-}" "${CFLAGS-}" \
  "${CXXFLAGS-}" "${LDFLAGS-}" "${flags[@]}" "$@")
stamp="build/$kind/.configured-with"
if [ ! -f "build/$kind/build.ninja" ] || [ ! "$stamp" -nt "build/$kind/CMakeCache.txt" ] ||
   [ "$(cat "$stamp")" != "$settings" ]; then
  rm -f "$stamp"
  cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" "$@" >/dev/null
  printf '%s\n' "$settings" >"$stamp"
fi
# Ninja straight away: through cmake --build a start through run.sh paid for one more program.
(cd "build/$kind" && ninja -j "$jobs")
