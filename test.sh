#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds, runs every test in both,
# and fuzzes the object readers and the LaTeX comment parser briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
for kind in release asan; do
  echo "== $kind build"
  # Tests on: ./run.sh builds the release without them, and the build keeps its settings.
  scripts/build.sh "$kind" -DQOR_BUILD_TESTS=ON
  echo "== $kind tests"
  ctest --test-dir "build/$kind" --output-on-failure --no-tests=error -j "$jobs"
done
echo "== fuzzing the object readers and the LaTeX comment parser"
scripts/fuzz.sh 5000
