#!/usr/bin/env bash
# Search and Replace on 200 000 records killed at 20 random moments, each
# followed by what the next start does and "Undo last bulk change"; then
# the same change on a full disk (a tmpfs left with 300 KB, 3 MB, 5 MB and
# 8 MB free) with 50 000 records. Prints each run and the tallies. Builds
# first; the full-disk runs need root or user namespaces (else skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target undo_driver
/usr/bin/python3 tests/maintenance/undo_crash_check.py build/tests/undo_driver \
  --records "${1:-200000}" --kills "${2:-20}" --disk-records "${3:-50000}"
