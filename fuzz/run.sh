#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus.
# usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    mkdir -p "$work/$name"
    if [ -d "$here/corpus/$name" ]; then
        cp -r "$here/corpus/$name/." "$work/$name/"
    fi
    log="$work/$name.log"
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work/$name" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz: $name ok, $runs executions in ${seconds}s"
    else
        echo "fuzz: $name FAILED"
        tail -n 40 "$log"
        status=1
    fi
done
exit $status
