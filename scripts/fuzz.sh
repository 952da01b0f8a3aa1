#!/usr/bin/env bash
# fuzz.sh [RUNS]: builds the fuzz targets with clang and runs each a fixed number of times from its
# seeds (a short, repeatable run for CI; pass more runs to search longer): readers_fuzz over the
# class library's classes, shapes_fuzz over the drawing objects, whose read objects it also
# measures, draws and stores again, gif_import_fuzz over the GIF import, latex_fuzz over the LaTeX
# comment parser, whose paragraphs it also prints, diagram_fuzz over the diagram nodes and
# links, whose read nodes it also builds, clears and stores again, and panel_fuzz over the panel
# icons, whose read icons it also routes pointer events to, copies and stores again, and statetra_fuzz
# over the state-transition icons, links and rules objects, built, cleared and stored again as diagram_fuzz does,
# lang_fuzz over the process and transition language (declarations, a rule and actions), and
# dxf_fuzz over the DXF reader, whose records it then converts into a drawing and deletes, and
# drawing_file_fuzz over drawing files and clipboard drawings as the drawing editor reads and
# checks them, which it stores again, face_file_cache_fuzz over the stored list of face files,
# helptext_fuzz over help text files, each asked for a keyword twice, and editlock_fuzz over edit
# lock files, each judged by an editor that enters and gives back a diagram and, as root, by
# another account's.
# The readers' seeds and dictionaries are written from live objects, so they carry the current
# class signatures; the seeds kept in git are added to the library's. The parsers' seeds and
# dictionaries are kept in git.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
. scripts/ccache-env.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQOR_FUZZ=ON >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake --build build/fuzz -j "$(nproc)" --target readers_fuzz readers_fuzz_seeds shapes_fuzz shapes_fuzz_seeds \
  gif_import_fuzz gif_import_fuzz_seeds latex_fuzz diagram_fuzz diagram_fuzz_seeds panel_fuzz panel_fuzz_seeds \
  statetra_fuzz statetra_fuzz_seeds lang_fuzz dxf_fuzz drawing_file_fuzz drawing_file_fuzz_seeds face_file_cache_fuzz \
  helptext_fuzz editlock_fuzz editlock_fuzz_seeds \
  >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi

# fuzz_target NAME FOLDER [KEPT_CORPUS]: runs build/fuzz/FOLDER/NAME from its seeds: the kept
# ones, and those that NAME_seeds writes with the dictionary, or, for a target whose dictionary is
# kept as FOLDER/NAME.dict, that dictionary.
fuzz_target() {
  local name=$1 folder=$2 kept=${3:-}
  local dir="$work/$name"
  mkdir -p "$dir/corpus"
  [ -n "$kept" ] && cp "$kept"/* "$dir/corpus"/
  if [ -e "$folder/$name.dict" ]; then
    cp "$folder/$name.dict" "$dir/$name.dict"
  else
    "build/fuzz/$folder/${name}_seeds" "$dir/corpus" "$dir/$name.dict"
  fi
  # The memory limits are set here, not left to libFuzzer's defaults: no single input may make
  # the target allocate more than 512 MB at once, or the process hold more than 2 GB. Each target
  # checks itself that what an input built is freed; the exit-time leak check is off, as the
  # Symbols a read interns live on.
  if ! QOR_HEADLESS=1 ASAN_OPTIONS=detect_leaks=0 "build/fuzz/$folder/$name" -runs="$runs" -seed=1 -max_len=4096 \
    -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -detect_leaks=0 -dict="$dir/$name.dict" \
    -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1; then
    cat "$dir/log"
    cp "$dir/log" "${FUZZ_LOG:-/dev/null}"
    for artifact in "$dir"/crash-* "$dir"/leak-* "$dir"/oom-* "$dir"/timeout-* "$dir"/slow-unit-*; do
      [ -e "$artifact" ] && { echo "== $artifact"; od -c "$artifact" | head -n 40; }
    done
    echo "fuzz: $name failed" >&2
    exit 1
  fi
  tail -n 1 "$dir/log"
  echo "fuzz: $runs runs of $name passed"
}

fuzz_target readers_fuzz tests/zun/fuzz tests/zun/fuzz/corpus
fuzz_target shapes_fuzz tests/kelvarin/fuzz
fuzz_target gif_import_fuzz tests/kelvarin/fuzz
fuzz_target latex_fuzz tests/editor/fuzz tests/editor/fuzz/corpus
fuzz_target diagram_fuzz tests/editor/fuzz
fuzz_target panel_fuzz tests/gui/fuzz
fuzz_target statetra_fuzz tests/statetra/fuzz
fuzz_target lang_fuzz tests/statetra/fuzz tests/statetra/fuzz/corpus
fuzz_target dxf_fuzz tests/dxf/fuzz tests/dxf/fuzz/corpus
fuzz_target drawing_file_fuzz tests/guiEdt/fuzz
fuzz_target face_file_cache_fuzz tests/platform/fuzz tests/platform/fuzz/corpus
fuzz_target helptext_fuzz tests/kelvarin/fuzz tests/kelvarin/fuzz/helptext_corpus
fuzz_target editlock_fuzz tests/editor/fuzz
