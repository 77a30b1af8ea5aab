#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus,
# up to JOBS targets at once.
# usage: fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET] [JOBS]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-8}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One target: its report in $work/<name>.report, its exit status in
# $work/<name>.status.
run_one() {
    local target=$1 name
    name=$(basename "$target")
    mkdir -p "$work/$name"
    if [ -d "$here/corpus/$name" ]; then
        cp -r "$here/corpus/$name/." "$work/$name/"
    fi
    local log="$work/$name.log" runs
    if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work/$name" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz: $name ok, $runs executions in ${seconds}s" >"$work/$name.report"
        echo 0 >"$work/$name.status"
    else
        { echo "fuzz: $name FAILED"; tail -n 40 "$log"; } >"$work/$name.report"
        echo 1 >"$work/$name.status"
    fi
}

names=()
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_one "$target" &
    names+=("$(basename "$target")")
done
wait

status=0
for name in "${names[@]}"; do
    cat "$work/$name.report"
    [ "$(cat "$work/$name.status")" = 0 ] || status=1
done
exit $status
