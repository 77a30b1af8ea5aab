# Sourced by the bench/run-*.sh scripts after they set `here` to their own
# folder: where the benchmark program, the data and the outputs are, and the
# helpers that read hyperfine's figures and report a figure against its goal.

root="$(cd "$here/.." && pwd)"
bench="${SCRIVO_BENCH:-$root/build/bench/scrivo-bench}"
data="$here/data"
out="$here/out"
mkdir -p "$data" "$out"

# Decimals median_ms prints; a script measuring fractions of a millisecond
# sets more.
median_decimals="${median_decimals:-0}"

# median_ms CSV ROW: the median of row ROW of hyperfine's CSV export, in ms.
median_ms() {
    awk -F, -v row="$2" -v fmt="%.${median_decimals}f" 'NR == row + 1 { printf fmt, $4 * 1000 }' "$1"
}

# max_rss_kb CMD...: the peak resident set of one run of CMD, in KiB.
max_rss_kb() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}

# require_tools TOOL...: ends the script with 2, saying what is missing,
# unless scrivo-bench is built and every TOOL is there.
require_tools() {
    local name="${0##*/}" tool
    if [[ ! -x "$bench" ]]; then
        echo "$name: $bench not found; build it or set SCRIVO_BENCH" >&2
        exit 2
    fi
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: $tool missing" >&2; exit 2; }
    done
}

# The scrivo-bench of the tree before a change, when set: the scripts then
# time the literal search and grep with it beside ours ("no slower than
# before", within base_slack for the noise of a shared machine).
base_bench="${SCRIVO_BENCH_BASE:-}"
base_slack="${SCRIVO_BENCH_BASE_SLACK:-1.10}"

# times LIMIT FACTOR: LIMIT x FACTOR with one decimal, for the goals.
times() {
    awk -v v="$1" -v f="$2" 'BEGIN { printf "%.1f", v * f }'
}

# check NAME VALUE LIMIT UNIT: VALUE at most LIMIT, else FAIL (and the script
# ends with 1 through `failed`).
check() {
    local verdict=ok
    if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v > l) }'; then
        verdict=FAIL
        failed=1
    fi
    printf '   %-52s %8s %s (goal <= %s %s) %s\n' "$1" "$2" "$4" "$3" "$4" "$verdict"
}
