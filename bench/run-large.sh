#!/usr/bin/env bash
# Text mode over a file larger than memory: an 8 GiB generated log opened
# backed by its file under a memory control group of 1.5 GiB, its peers in
# the same group, every run reading the file from the disk (its pages are
# dropped from the page cache first). Times the first screen and the index
# beside wc -l, the peak memory, going to the last line, a search beside
# rg -c -F, an edit in the middle and the save beside cp + sync, the open of
# a file vim can hold beside vim's, and Enter at line 1 of a 20-million-line
# document; checks every goal and exits 1 when one is missed. Deletes the
# files it made.
#
# Needs root (for the control group), hyperfine, rg, cmp; vim is a peer when
# it is there. Builds nothing: uses $SCRIVO_BENCH, else
# build/bench/scrivo-bench. LARGE_BENCH_BYTES, LARGE_BENCH_LIMIT and
# LARGE_BENCH_RUNS change the size of the log, the group's limit and the
# runs of each timing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
bytes="${LARGE_BENCH_BYTES:-8589934592}"
limit="${LARGE_BENCH_LIMIT:-1610612736}"
runs="${LARGE_BENCH_RUNS:-3}"
vim_bytes=$((512 << 20))  # a file vim can hold in the group
mark="SCRIVO-BENCH-MARK"
log="$data/large-$bytes.txt"
vim_log="$data/large-vim.txt"
short="$data/text-20m.txt"
saved="$out/large-saved.txt"
copied="$out/large-cp.txt"

require_tools hyperfine rg cmp wc cp awk
# Without a group of its own the goals cannot be checked as they are set:
# skipped, saying so, so that make bench goes on.
if [[ "$(id -u)" != 0 ]]; then
    echo "run-large.sh: skipped: a memory control group needs root"
    exit 0
fi

# The memory group of this shell (version 1's memory controller, else
# version 2 where the group hands the controller down), and a group of the
# benchmark's own below it.
own_group() {
    local v1 v2 m1 m2
    v1="$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3 }' /proc/self/cgroup)"
    v2="$(awk -F: '$1 == "0" && $2 == "" { print $3 }' /proc/self/cgroup)"
    m1="$(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup" && $(i + 3) ~ /(^|,)memory(,|$)/) print $5 }' /proc/self/mountinfo | head -n 1)"
    m2="$(awk '{ for (i = 7; $i != "-"; i++); if ($(i + 1) == "cgroup2") print $5 }' /proc/self/mountinfo | head -n 1)"
    if [[ -n "$m1" && -n "$v1" ]]; then
        echo "1 $m1${v1%/}"
    elif [[ -n "$m2" && -n "$v2" ]] && grep -qw memory "$m2${v2%/}/cgroup.subtree_control" 2>/dev/null; then
        echo "2 $m2${v2%/}"
    fi
}
read -r version parent < <(own_group) || true
if [[ -z "${parent:-}" ]]; then
    echo "run-large.sh: skipped: no memory control group can be made here"
    exit 0
fi
group="$parent/scrivo-bench-large-$$"
mkdir "$group"
if [[ "$version" == 1 ]]; then
    echo "$limit" >"$group/memory.limit_in_bytes"
else
    echo "$limit" >"$group/memory.max"
fi

cleanup() {
    rm -f "$log" "$vim_log" "$out/large-"*.txt
    rmdir "$group" 2>/dev/null || true
}
trap cleanup EXIT

# in_group CMD...: runs CMD in the benchmark's group.
in_group() {
    sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group" "$@"
}
# uncache: the hyperfine preparation that drops the inputs from the cache.
uncache="$bench uncache $log $vim_log"

failed=0

# The inputs, written inside the group, so that their pages count there and
# are let go of as in any run. The log's last line holds the text searched.
echo "== generating $bytes bytes of log and $vim_bytes for vim (inside a group of $limit bytes)"
in_group "$bench" gentext "$log" "$bytes" 3
printf 'the last line holds %s\r\n' "$mark" >>"$log"
in_group "$bench" gentext "$vim_log" "$vim_bytes" 4
# The short-line text of run-text.sh, made as gen-data.sh makes it.
[[ -f "$short" ]] || "$bench" gentext "$short" 140000000 2 15
lines="$(wc -l <"$log")"
echo "   $(stat -c %s "$log") bytes, wc -l: $lines"

# phase_ms NAME RUNS CMD...: the median of the phase NAME that CMD reports
# on stderr ("NAME: 12.3 ms"), over RUNS cold runs in the group.
phase_ms() {
    local name="$1" n="$2" i
    shift 2
    for ((i = 0; i < n; i++)); do
        $uncache
        in_group "$@" 2>&1 >/dev/null | awk -v p="$name:" 'index($0, p) == 1 { sub(p, ""); print $1 }'
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'
}
report() {  # report NAME VALUE UNIT
    printf '   %-52s %10s %s\n' "$1" "$2" "$3"
}

echo "== open: first screen and index (cold, median of $runs runs, in the group)"
first="$(phase_ms "first screen" "$runs" "$bench" largeopen "$log")"
indexed="$(phase_ms "index done" "$runs" "$bench" largeopen "$log")"
in_group hyperfine -N --runs "$runs" --prepare "$uncache" --export-csv "$out/large-open.csv" \
    "$bench largeopen $log" "wc -l $log" >/dev/null
report "first screen (in the process)" "$first" ms
report "index done (in the process)" "$indexed" ms
report "scrivo-bench largeopen (whole process)" "$(median_ms "$out/large-open.csv" 1)" ms
report "wc -l" "$(median_ms "$out/large-open.csv" 2)" ms
check "first screen" "$first" 150 ms
check "index done: wc -l" "$(median_ms "$out/large-open.csv" 1)" "$(median_ms "$out/large-open.csv" 2)" ms

echo "== peak memory (resident set of one run, KiB)"
peak_open="$(in_group /usr/bin/time -f %M "$bench" largeopen "$log" 2>&1 >/dev/null | tail -n 1)"
peak_edit="$(in_group /usr/bin/time -f %M "$bench" largeedit "$log" "an edit " "$saved" 2>&1 >/dev/null | tail -n 1)"
goal_kb=$(((8 * (lines + 1)) / 1024 + 256 * 1024))
report "largeopen" "$peak_open" KiB
report "largeedit (open, edit, save)" "$peak_edit" KiB
check "8 bytes a line + 256 MiB (open)" "$peak_open" "$goal_kb" KiB
check "8 bytes a line + 256 MiB (edit and save)" "$peak_edit" "$goal_kb" KiB

echo "== go to the last line, search (cold, median of $runs runs)"
goto="$(phase_ms "last line" "$runs" "$bench" largegoto "$log")"
search="$(phase_ms "search" "$runs" "$bench" largesearch "$log" "$mark")"
in_group hyperfine -N --runs "$runs" --prepare "$uncache" -i --export-csv "$out/large-rg.csv" \
    "rg -c -F $mark $log" >/dev/null
rg_ms="$(median_ms "$out/large-rg.csv" 1)"
report "the last line, after the index" "$goto" ms
report "search from the top to the last line" "$search" ms
report "rg -c -F" "$rg_ms" ms
check "search: 1.5 x rg -c -F" "$search" "$(awk -v r="$rg_ms" 'BEGIN { print r * 1.5 }')" ms

echo "== edit a line in the middle, save (cold, median of $runs runs; each over the copy of the run before)"
save="$(phase_ms "save" "$runs" "$bench" largeedit "$log" "an edit " "$saved")"
in_group hyperfine --runs "$runs" --prepare "$uncache" --export-csv "$out/large-cp.csv" \
    "cp $log $copied && sync $copied" >/dev/null
cp_ms="$(median_ms "$out/large-cp.csv" 1)"
report "save (in the process)" "$save" ms
report "cp, then sync of the copy" "$cp_ms" ms
check "save: 1.3 x cp + sync" "$save" "$(awk -v c="$cp_ms" 'BEGIN { print c * 1.3 }')" ms
# The edit went before the middle line: the bytes before it and after the
# edit's text are the log's.
middle=$(((lines + 1) / 2 + 1))
edit_at="$(head -n "$((middle - 1))" "$log" | wc -c)"
if cmp -s -n "$edit_at" "$log" "$saved" && cmp -s -i "$edit_at:$((edit_at + 8))" "$log" "$saved" &&
    [[ "$(tail -c +"$((edit_at + 1))" "$saved" | head -c 8)" == "an edit " ]]; then
    echo "   saved file: the log with the edit, every other byte as it was"
else
    echo "run-large.sh: the saved file is not the log with the edit" >&2
    failed=1
fi
rm -f "$saved" "$copied"

if command -v vim >/dev/null; then
    echo "== a file vim can hold: $vim_bytes bytes (cold, median of $runs runs)"
    vim_cmd="vim -u NONE -i NONE -N -es"
    in_group hyperfine -N --runs "$runs" --prepare "$uncache" --export-csv "$out/large-vim.csv" \
        "$bench largeopen $vim_log" "$vim_cmd -c q! $vim_log" >/dev/null
    report "scrivo-bench largeopen (whole process)" "$(median_ms "$out/large-vim.csv" 1)" ms
    report "vim -es (open, quit)" "$(median_ms "$out/large-vim.csv" 2)" ms
    report "first screen (in the process)" "$(phase_ms "first screen" 1 "$bench" largeopen "$vim_log")" ms
    report "peak: scrivo-bench largeopen" "$(in_group /usr/bin/time -f %M "$bench" largeopen "$vim_log" 2>&1 >/dev/null | tail -n 1)" KiB
    report "peak: vim -es" "$(in_group /usr/bin/time -f %M $vim_cmd -c q! "$vim_log" 2>&1 >/dev/null | tail -n 1)" KiB
fi

echo "== Enter at line 1 of $(basename "$short"), $(wc -l <"$short") line ends (loaded)"
enter="$("$bench" largeenter "$short" 2>&1 >/dev/null)"
echo "$enter" | sed 's/^/   /'
enter_ms="$(echo "$enter" | awk '/^Enter at line 1: median/ { print $6 }')"
check "Enter at line 1 (median of a thousand)" "$enter_ms" 1 ms
exit "$failed"
