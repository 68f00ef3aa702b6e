#!/usr/bin/env bash
# Runs one Qt Test program for CTest, which counts a program that exits 0 as
# passed even when it skipped some of its tests (QSKIP). A failure stays a
# failure; a run that passed but skipped exits 77, which CTest reports as a
# skip (SKIP_RETURN_CODE), with the program's SKIP lines in its output.
#
# Usage: qtest_run.sh <program> [arguments...]
set -uo pipefail
log=$(mktemp "${TMPDIR:-/tmp}/varnok-qtest.XXXXXX")
# Every run starts without remembered settings (the station, the sweep view's
# window): a configuration folder of its own, removed afterwards.
config=$(mktemp -d "${TMPDIR:-/tmp}/varnok-config.XXXXXX")
export XDG_CONFIG_HOME=$config
trap 'rm -f "$log"; rm -rf "$config"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if ((status != 0)); then
  # A program with 77 failures must not read as skipped.
  ((status == 77)) && status=1
  exit "$status"
fi
grep -q '^SKIP   : ' "$log" && exit 77
exit 0
