#!/usr/bin/env bash
# Ten million addresses, one command: the browse benchmark (its import with
# the 26 tags, the filter, the grid, the memo search) and SQLite doing the
# same import and filter, each printing its own figures and peak memory.
# Needs about 6 GB free in the folder (default: a new one under /tmp),
# which is removed at the end.
#
# usage: bench/run_ten_million.sh [RECORDS] [PARENT-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-10000000}
folder=$(mktemp -d "${2:-/tmp}/qv-ten-million-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cmake --build build --target browse_bench qvdbf
echo "== quillvane"
/usr/bin/time -f "browse_bench peak memory %M KiB, %e s wall, %U s user, %S s system" \
  build/bench/browse_bench "$records" "$folder"
echo "== sqlite"
/usr/bin/time -f "sqlite_compare peak memory %M KiB, %e s wall" /usr/bin/python3 bench/sqlite_compare.py "$folder"
