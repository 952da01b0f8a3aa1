#!/usr/bin/env bash
# build.sh KIND: configures and builds one build type into build/KIND (release or asan).
set -euo pipefail
# The folder's own name, links resolved: the one CMake records for the sources.
cd -P "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g") ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# QOR_BUILD_JOBS lets builds that share the machine take a part of it each.
jobs=${QOR_BUILD_JOBS:-$(nproc)}
. scripts/ccache-env.sh
# A folder this script configured with the same settings by the same cmake, and that nothing has
# configured since, is not configured again: that alone took most of a start through run.sh. Ninja
# still runs cmake itself when a CMakeLists.txt or a globbed folder changes.
cmake_program=$(command -v cmake)
settings=$(printf '%s\n' "$PWD" "$cmake_program" "$(stat -c %Y "$cmake_program")" "${CC-}" "${CXX-}" \
  "${CFLAGS-}" "${CXXFLAGS-}" "${LDFLAGS-}" "${flags[@]}" "$@")
stamp="build/$kind/.configured-with"
cache="build/$kind/CMakeCache.txt"
if [ ! -f "build/$kind/build.ninja" ] || [ ! "$stamp" -nt "$cache" ] || [ "$(cat "$stamp")" != "$settings" ]; then
  rm -f "$stamp"
  # A build folder made for another source folder (the checkout was moved or copied) names that
  # folder's files throughout: ninja there fails or builds the other sources, and CMake refuses to
  # configure over it. It is made afresh.
  made_for=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache" 2>/dev/null) || true
  if [ -e "$cache" ] && ! [ "$made_for" -ef . ]; then
    echo "build/$kind was made for ${made_for:-another folder}: it is made afresh" >&2
    rm -rf "build/$kind"
  fi
  cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" "$@" >/dev/null
  printf '%s\n' "$settings" >"$stamp"
fi
# Ninja straight away: through cmake --build a start through run.sh paid for one more program.
(cd "build/$kind" && ninja -j "$jobs")
