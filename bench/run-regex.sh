#!/usr/bin/env bash
# Regular-expression benchmarks: scrivo-bench regex beside grep -c -P and
# rg -c on the same 1 GiB text, in one run, after checking the line counts
# against grep -c -P on a sample of it and on the system's C headers.
# Builds nothing: uses $SCRIVO_BENCH, else build/bench/scrivo-bench. The input
# comes from gen-data.sh. With SCRIVO_BENCH_BASE (common.sh) the literal
# search is timed with the program of before as well.
# Prints each figure with its goal; exits 1 when a count or a goal is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
text="$data/text-1g.txt"
runs="${REGEX_BENCH_RUNS:-5}"
export LC_ALL=C

require_tools hyperfine grep rg awk head
[[ -f "$text" ]] || bash "$here/gen-data.sh"

readonly kSampleLines=200000
# Absent from the generated text: with a literal inside (found by the
# literal scan), a repeated one, one without case, and one with no literal
# at all (matched as runs of lines by the compiled machine code).
readonly absent=('E[A-Z]+VAL' 'zq[0-9]xj' 'q{4}[A-Z]{3}' '(?i)e[a-z]+val' '\d{5}[a-f]{3}')
failed=0

# hyperfine -N splits its commands as a shell would, so each pattern is put
# in single quotes there (none of them holds one).

# phase_ms WORD CMD...: the median over $runs runs of the "WORD x s" time a
# scrivo-bench subcommand prints on stderr, in ms.
phase_ms() {
    local word="$1"
    shift
    for _ in $(seq "$runs"); do
        "$@" 2>&1 >/dev/null | awk -v w="$word" '{ for (i = 1; i < NF; i++) if ($i == w) { print $(i + 1) * 1000; exit } }'
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.0f", v[int((NR + 1) / 2)] }'
}
same() {  # same NAME GOT WANT
    if [[ "$2" == "$3" ]]; then
        printf '   %-58s %10s ok\n' "$1" "$2"
    else
        printf '   %-58s %10s FAIL (grep -c -P: %s)\n' "$1" "$2" "$3"
        failed=1
    fi
}

echo "== line counts against grep -c -P"
sample="$out/regex-sample.txt"
real="$out/regex-real.txt"
head -n "$kSampleLines" "$text" | tr -d '\r' >"$sample"
find /usr/include -maxdepth 1 -type f -name '*.h' -print0 | sort -z | xargs -0 cat | tr -d '\r' >"$real"
for pat in 'a[0-9]{2}b' '^[A-Z]' '[aeiou]{3}$' '(\w)\1\1' '(?<=x)y+' '\bq\w*\b'; do
    same "sample: regex --case '$pat'" "$("$bench" regex "$sample" "$pat" --case 2>/dev/null)" \
        "$(grep -c -P -- "$pat" "$sample" || true)"
    same "sample: regex --raw --case '$pat'" "$("$bench" regex "$sample" "$pat" --case --raw 2>/dev/null)" \
        "$(grep -c -P -- "$pat" "$sample" || true)"
done
for pat in '^#\s*define\s+E[A-Z]+' '\bconst\s+char\s*\*' '(?i)errno' 'E[A-Z]+VAL' '\w+_t\b'; do
    same "real: regex --case '$pat'" "$("$bench" regex "$real" "$pat" --case 2>/dev/null)" \
        "$(grep -c -P -- "$pat" "$real" || true)"
done
for pat in "${absent[@]}"; do
    same "1 GiB: regex --case '$pat' (absent)" "$("$bench" regex "$text" "$pat" --case 2>/dev/null)" 0
done

echo "== $(basename "$text"): $(stat -c %s "$text") bytes, absent patterns, whole process, median of $runs runs"
for pat in "${absent[@]}"; do
    csv="$out/regex-absent.csv"
    hyperfine -N -i --warmup 1 --runs "$runs" --export-csv "$csv" \
        "grep -c -P '$pat' $text" "rg -c '$pat' $text" "$bench regex $text '$pat' --case" \
        >/dev/null 2>"$out/regex-hyperfine.log"
    grep_ms="$(median_ms "$csv" 1)"
    rg_ms="$(median_ms "$csv" 2)"
    whole_ms="$(median_ms "$csv" 3)"
    search_ms="$(phase_ms search "$bench" regex "$text" "$pat" --case)"
    echo "   '$pat': grep -c -P $grep_ms ms, rg -c $rg_ms ms, scrivo-bench regex (load + search) $whole_ms ms"
    check "search phase of '$pat': at most grep -c -P" "$search_ms" "$grep_ms" ms
    check "search phase of '$pat': at most 2 x rg -c" "$search_ms" "$((2 * rg_ms))" ms
done

echo "== the literal search beside it (search phase, absent text 'zqxjv#')"
literal_ms="$(phase_ms search "$bench" search "$text" 'zqxjv#' --case)"
printf '   %-58s %8s ms\n' "scrivo-bench search --case" "$literal_ms"
if [[ -n "$base_bench" ]]; then
    before_ms="$(phase_ms search "$base_bench" search "$text" 'zqxjv#' --case)"
    printf '   %-58s %8s ms\n' "the program of before, same run" "$before_ms"
    check "literal search no slower than before (x $base_slack)" "$literal_ms" \
        "$(times "$before_ms" "$base_slack")" ms
fi

rm -f "$sample" "$real"
exit "$failed"
