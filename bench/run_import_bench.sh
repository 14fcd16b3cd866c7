#!/usr/bin/env bash
# Runs the import and export benchmark at 100 000 and 1 000 000 records (the
# peak memory of each step should not grow with the count). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target import_bench
for n in ${1:-100000 1000000}; do
  build/bench/import_bench "$n"
  echo
done
