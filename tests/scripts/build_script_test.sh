#!/usr/bin/env bash
# build_script_test.sh: scripts/build.sh on a checkout moved or copied after it was built configures
# it afresh and builds the sources where the checkout now stands; an unchanged checkout is not
# configured again. A tiny project of its own stands in for the system.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A checkout holding the real build scripts around a project whose build copies its one source
# file out, and whose every configure leaves a line with the source folder it ran for.
make_checkout() {
  mkdir -p "$1/scripts" "$1/src"
  cp "$root/scripts/build.sh" "$root/scripts/ccache-env.sh" "$1/scripts/"
  cat >"$1/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.25)
project(Tiny NONE)
file(APPEND ${PROJECT_SOURCE_DIR}/configured.log "${PROJECT_SOURCE_DIR} ${CMAKE_BUILD_TYPE}\n")
file(GLOB texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.txt)
add_custom_command(OUTPUT built.txt COMMAND ${CMAKE_COMMAND} -E copy ${texts} built.txt DEPENDS ${texts})
add_custom_target(tiny ALL DEPENDS built.txt)
END
  echo "$2" >"$1/src/text.txt"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Builds the checkout with the settings given after its name and its text.
expect_built() {
  local checkout=$1 text=$2
  shift 2
  "$checkout/scripts/build.sh" release "$@" >/dev/null || fail "build.sh in $checkout ended with an error"
  [ "$(cat "$checkout/build/release/built.txt")" = "$text" ] ||
    fail "$checkout built '$(cat "$checkout/build/release/built.txt")' instead of '$text'"
}

expect_configured() {
  local checkout=$1 lines
  lines=$(cat "$checkout/configured.log")
  shift
  [ "$lines" = "$(printf '%s\n' "$@")" ] || fail "$checkout was configured for: $lines"
}

make_checkout "$work/first" first
expect_built "$work/first" first
echo again >"$work/first/src/text.txt"
expect_built "$work/first" again
expect_configured "$work/first" "$work/first Release"

mv "$work/first" "$work/moved"
echo moved >"$work/moved/src/text.txt"
expect_built "$work/moved" moved
expect_configured "$work/moved" "$work/first Release" "$work/moved Release"

cp -a "$work/moved" "$work/copy"
echo copy >"$work/copy/src/text.txt"
expect_built "$work/copy" copy
[ "$(cat "$work/moved/build/release/built.txt")" = moved ] || fail "the copy's build wrote into the original's"

cp -a "$work/moved" "$work/other-settings"
echo other >"$work/other-settings/src/text.txt"
expect_built "$work/other-settings" other -DCMAKE_BUILD_TYPE=Debug
expect_configured "$work/other-settings" "$work/first Release" "$work/moved Release" "$work/other-settings Debug"
