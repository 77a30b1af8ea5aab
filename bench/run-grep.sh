#!/usr/bin/env bash
# Global search benchmarks: scrivo-bench grep beside grep and rg, in one run,
# over /usr/include with subdirectories (a text that occurs a few hundred
# times, and a regular expression; rg with its default threads and with one)
# and over the 1 GiB text of gen-data.sh, after checking that the matches are
# the same lines; then how soon a run stops after Cancel, in the walk and in
# the scan of a large file. With SCRIVO_BENCH_BASE (common.sh) the literal
# grep is timed with the program of before as well.
# Builds nothing: uses $SCRIVO_BENCH, else build/bench/scrivo-bench.
# Prints each figure with its goal; exits 1 when a check or a goal is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
text="$data/text-1g.txt"
tree="${GREP_BENCH_TREE:-/usr/include}"
word="${GREP_BENCH_WORD:-EINVAL}"
bigword="${GREP_BENCH_BIGWORD:-zqx}"
regex="${GREP_BENCH_REGEX:-E[A-Z]+VAL}"
runs="${GREP_BENCH_RUNS:-10}"
export LC_ALL=C

require_tools hyperfine grep rg awk sort
[[ -f "$text" ]] || bash "$here/gen-data.sh"
failed=0

# ours ARGS...: scrivo-bench grep's matches as "path:line:text", sorted.
ours() {
    "$bench" grep "$@" | awk '
        /^[-+] / { path = substr($0, 3); next }
        /^Left out: / { next }
        /^-?[0-9]+ [0-9]+ [0-9]+$/ { next }
        { n = index($0, "\t"); num = substr($0, 1, n - 2); sub(/^ +/, "", num)
          print path ":" num ":" substr($0, n + 1) }' | sort
}

echo "== matches: scrivo-bench grep against grep -n -F"
# by_name: "path:line:text" with the path cut to its name, sorted. The walk
# enters a directory that links reach once, by the first path to it, where
# grep -r enters only the real path, so the trees compare by file name.
by_name() { awk '{ i = index($0, ":"); p = substr($0, 1, i - 1); sub(/.*\//, "", p); print p substr($0, i) }' | sort; }
if [[ -d "$tree" ]]; then
    if cmp -s <(ours "$tree" "$word" --subdirs --case | by_name) \
              <(grep -r -n -F -- "$word" "$tree" | by_name); then
        echo "   $tree '$word': same lines"
    else
        echo "   $tree '$word': DIFFERENT"
        failed=1
    fi
    if cmp -s <(ours "$tree" "$regex" --subdirs --case --regex | by_name) \
              <(grep -r -n -P -- "$regex" "$tree" 2>/dev/null | by_name); then
        echo "   $tree '$regex' (regular expression): same lines as grep -r -n -P"
    else
        echo "   $tree '$regex' (regular expression): DIFFERENT from grep -r -n -P"
        failed=1
    fi
fi
# The data folder holds other texts too: the file specification names the one.
only="--spec $(basename "$text")"
if cmp -s <(ours "$data" "$bigword" --case $only) <(grep -H -n -F -- "$bigword" "$text" | tr -d '\r' | sort); then
    echo "   $(basename "$text") '$bigword': same lines"
else
    echo "   $(basename "$text") '$bigword': DIFFERENT"
    failed=1
fi

if [[ -d "$tree" ]]; then
    echo
    echo "== $tree with subdirectories, '$word' ($(grep -r -o -F -- "$word" "$tree" | wc -l) times), median of $runs runs"
    hyperfine -N -i --output=pipe --warmup 2 --runs "$runs" --export-csv "$out/grep-tree.csv" \
        "$bench grep $tree $word --subdirs --case" "grep -r -n -F $word $tree" \
        "rg -j1 -n -F -uuu $word $tree" "rg -n -F -uuu $word $tree" \
        "$bench grep $tree $word --subdirs --case --threads 1" >/dev/null 2>"$out/grep-hyperfine.log"
    ours_ms="$(median_decimals=1 median_ms "$out/grep-tree.csv" 1)"
    grep_ms="$(median_decimals=1 median_ms "$out/grep-tree.csv" 2)"
    rg1_ms="$(median_decimals=1 median_ms "$out/grep-tree.csv" 3)"
    rg_ms="$(median_decimals=1 median_ms "$out/grep-tree.csv" 4)"
    ours1_ms="$(median_decimals=1 median_ms "$out/grep-tree.csv" 5)"
    printf '   grep -r -n -F: %s ms, rg -j1 -n -F -uuu: %s ms, rg -n -F -uuu (%s threads by default): %s ms\n' \
        "$grep_ms" "$rg1_ms" "$(nproc)" "$rg_ms"
    printf '   scrivo-bench grep --threads 1: %s ms\n' "$ours1_ms"
    check "scrivo-bench grep --subdirs --case" "$ours_ms" "$grep_ms" ms
    check "scrivo-bench grep --subdirs --case vs 2 x rg -j1" "$ours_ms" \
        "$(times "$rg1_ms" 2)" ms
    check "scrivo-bench grep --subdirs --case vs rg" "$ours_ms" "$rg_ms" ms
    if [[ -n "$base_bench" ]]; then
        hyperfine -N -i --output=pipe --warmup 2 --runs "$runs" --export-csv "$out/grep-base.csv" \
            "$bench grep $tree $word --subdirs --case" "$base_bench grep $tree $word --subdirs --case" \
            >/dev/null 2>>"$out/grep-hyperfine.log"
        now_ms="$(median_decimals=1 median_ms "$out/grep-base.csv" 1)"
        before_ms="$(median_decimals=1 median_ms "$out/grep-base.csv" 2)"
        printf '   the program of before: %s ms (this one, same run: %s ms)\n' "$before_ms" "$now_ms"
        check "literal grep no slower than before (x $base_slack)" "$now_ms" \
            "$(times "$before_ms" "$base_slack")" ms
    fi

    echo
    echo "== $tree with subdirectories, regular expression '$regex' ($(grep -r -o -P -- "$regex" "$tree" 2>/dev/null | wc -l) times), median of $runs runs"
    hyperfine -N -i --output=pipe --warmup 2 --runs "$runs" --export-csv "$out/grep-regex.csv" \
        "$bench grep $tree $regex --subdirs --case --regex" "rg -n -uuu $regex $tree" \
        "grep -r -n -P $regex $tree" "$bench grep $tree $regex --subdirs --case --regex --threads 1" \
        >/dev/null 2>>"$out/grep-hyperfine.log"
    ours_ms="$(median_decimals=1 median_ms "$out/grep-regex.csv" 1)"
    rg_ms="$(median_decimals=1 median_ms "$out/grep-regex.csv" 2)"
    grep_ms="$(median_decimals=1 median_ms "$out/grep-regex.csv" 3)"
    ours1_ms="$(median_decimals=1 median_ms "$out/grep-regex.csv" 4)"
    printf '   grep -r -n -P: %s ms, rg -n -uuu (%s threads by default): %s ms, scrivo-bench --threads 1: %s ms\n' \
        "$grep_ms" "$(nproc)" "$rg_ms" "$ours1_ms"
    check "scrivo-bench grep --regex vs 1.5 x rg" "$ours_ms" "$(times "$rg_ms" 1.5)" ms
fi

echo
echo "== $(basename "$text"): '$bigword' ($(grep -c -F -- "$bigword" "$text") lines), median of $runs runs"
hyperfine -N -i --output=pipe --warmup 1 --runs "$runs" --export-csv "$out/grep-big.csv" \
    "$bench grep $data $bigword --case $only" "grep -n -F $bigword $text" \
    "$bench grep $data $bigword $only" "grep -n -i -F $bigword $text" >/dev/null 2>>"$out/grep-hyperfine.log"
ours_ms="$(median_ms "$out/grep-big.csv" 1)"
grep_ms="$(median_ms "$out/grep-big.csv" 2)"
oursi_ms="$(median_ms "$out/grep-big.csv" 3)"
grepi_ms="$(median_ms "$out/grep-big.csv" 4)"
printf '   grep -n -F: %s ms, grep -n -i -F: %s ms\n' "$grep_ms" "$grepi_ms"
check "scrivo-bench grep --case" "$ours_ms" "$((grep_ms * 3 / 2))" ms
check "scrivo-bench grep (case folded) vs grep -i" "$oursi_ms" "$((grepi_ms * 3 / 2))" ms

# cancel_ms DIR TEXT AT ARGS...: the longest of five runs' times from Cancel,
# pressed AT ms after the start, to the end of the run.
cancel_ms() {
    local dir="$1" word="$2" at="$3" worst=0 took
    shift 3
    for _ in 1 2 3 4 5; do
        took="$("$bench" grep "$dir" "$word" --cancel-after "$at" "$@" 2>&1 >/dev/null |
            awk '/^cancelled in/ { print $3 }')"
        worst="$(awk -v a="$worst" -v b="${took:-0}" 'BEGIN { print (b > a ? b : a) }')"
    done
    echo "$worst"
}

echo
echo "== Cancel: from the button to the end of the run, longest of 5 runs"
walk_dir="${GREP_BENCH_WALK:-/usr}"
if [[ -d "$walk_dir" ]]; then
    check "Cancel during the walk of $walk_dir" "$(cancel_ms "$walk_dir" "$word" 30 --subdirs)" 50 ms
fi
check "Cancel in the scan of $(basename "$text")" "$(cancel_ms "$data" "$bigword" 100 $only)" 50 ms
exit "$failed"
