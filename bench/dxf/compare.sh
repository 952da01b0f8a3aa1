#!/bin/sh
# Runs the DXF benchmarks, ours and libdxflib's, each in a process of its own so that each peak
# resident size is that benchmark's, on the file given (bench/dxf/make_large.py writes one with
# ezdxf) or on the generated drawing; the machine's load is printed first.
# Usage: bench/dxf/compare.sh BUILD/bench/dxf/dxf_bench [FILE.dxf]
set -eu
program=$1
[ $# -ge 2 ] && QOR_DXF_BENCH_FILE=$2 && export QOR_DXF_BENCH_FILE
uptime
"$(dirname "$0")/../zun/run_each.sh" "$program"
