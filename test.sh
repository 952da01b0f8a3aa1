#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer builds, runs every test in both,
# and fuzzes the object readers and the LaTeX comment parser briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs=$(nproc)
for kind in release asan; do
  echo "== $kind build"
  scripts/build.sh "$kind"
  echo "== $kind tests"
  ctest --test-dir "build/$kind" --output-on-failure -j "$jobs"
done
echo "== fuzzing the object readers and the LaTeX comment parser"
scripts/fuzz.sh 5000
