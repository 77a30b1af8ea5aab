#!/usr/bin/env bash
# Search benchmarks: scrivo-bench search, scan and replaceall beside grep and
# rg on the same 1 GiB text, in one run, after checking the match counts
# against grep -o on generated and real text.
# Builds nothing: uses $SCRIVO_BENCH, else build/bench/scrivo-bench. The input
# comes from gen-data.sh (or, when that is missing, from a generator here).
# Prints each figure with its goal; exits 1 when a count or a goal is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
text="$data/text-1g.txt"
runs="${SEARCH_BENCH_RUNS:-5}"
export LC_ALL=C

require_tools hyperfine grep rg awk sed cmp head wc

readonly kTextBytes=1073741824
readonly kSampleLines=200000
readonly kReplaceLines=1000000
readonly kReplaceGoalMatches=1000000
readonly kAbsent='zqxjv#'
failed=0

if [[ ! -f "$text" ]]; then
    if [[ -f "$here/gen-data.sh" ]]; then
        bash "$here/gen-data.sh"
    else
        # A deterministic stand-in: CR LF lines of 0 to 300 printable characters.
        echo "generating $text"
        awk -v bytes="$kTextBytes" 'BEGIN {
            srand(1); total = 0
            while (total < bytes) {
                n = int(rand() * 301); rest = bytes - total
                if (n + 2 > rest) n = rest - 2
                if (n < 0) { printf "%s", substr("\r\n", 1, rest); break }
                line = ""
                for (i = 0; i < n; i++) line = line sprintf("%c", 32 + int(rand() * 95))
                printf "%s\r\n", line; total += n + 2
            }
        }' >"$text.part"
        mv "$text.part" "$text"
    fi
fi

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
        printf '   %-46s %10s ok\n' "$1" "$2"
    else
        printf '   %-46s %10s FAIL (grep -o: %s)\n' "$1" "$2" "$3"
        failed=1
    fi
}

echo "== counts against grep -o (non-overlapping matches)"
sample="$out/search-sample.txt"
real="$out/search-real.txt"
head -n "$kSampleLines" "$text" >"$sample"
# Real text: the program's own sources and the system's C headers.
find "$root/src" "$root/tests" /usr/include -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    sort -z | xargs -0 cat >"$real"
for pat in e ab 'Q~' ee '(a' ' '; do
    want="$(grep -o -F -- "$pat" "$sample" | wc -l)"
    same "sample: search --case '$pat'" "$("$bench" search "$sample" "$pat" --case 2>/dev/null)" "$want"
    same "sample: search --case --back '$pat'" "$("$bench" search "$sample" "$pat" --case --back 2>/dev/null)" "$want"
    same "sample: scan --case '$pat'" "$("$bench" scan "$sample" "$pat" --case 2>/dev/null)" "$want"
    same "sample: scan --case --back '$pat'" "$("$bench" scan "$sample" "$pat" --case --back 2>/dev/null)" "$want"
    wantFolded="$(grep -o -i -F -- "$pat" "$sample" | wc -l)"
    same "sample: search '$pat' (folded)" "$("$bench" search "$sample" "$pat" 2>/dev/null)" "$wantFolded"
    same "sample: scan --back '$pat' (folded)" "$("$bench" scan "$sample" "$pat" --back 2>/dev/null)" "$wantFolded"
done
for pat in int return 'const char' _t ee '//' '*/'; do
    want="$(grep -o -F -- "$pat" "$real" | wc -l)"
    same "real: search --case '$pat'" "$("$bench" search "$real" "$pat" --case 2>/dev/null)" "$want"
    same "real: search --case --back '$pat'" "$("$bench" search "$real" "$pat" --case --back 2>/dev/null)" "$want"
    same "real: scan --case '$pat'" "$("$bench" scan "$real" "$pat" --case 2>/dev/null)" "$want"
done
for pat in int i size_t; do
    want="$(grep -o -w -F -- "$pat" "$real" | wc -l)"
    same "real: search --case --words '$pat'" "$("$bench" search "$real" "$pat" --case --words 2>/dev/null)" "$want"
    same "real: scan --case --words '$pat'" "$("$bench" scan "$real" "$pat" --case --words 2>/dev/null)" "$want"
done
same "sample: scan --hex '0D 0A' (one per line)" "$("$bench" scan "$sample" --hex '0D 0A' 2>/dev/null)" \
    "$(wc -l <"$sample")"
if "$bench" scan "$sample" --hex '0D  0A' >/dev/null 2>&1; then
    echo "   an invalid hex string was searched: FAIL"
    failed=1
else
    echo "   invalid hex string '0D  0A' refused                       ok"
fi

echo "== $(basename "$text"): $(stat -c %s "$text") bytes, an absent text ('$kAbsent'), whole process, median of $runs runs"
hyperfine -N -i --warmup 1 --runs "$runs" --export-csv "$out/search-absent.csv" \
    "grep -c -F $kAbsent $text" "rg -c -F $kAbsent $text" "grep -c -i -F $kAbsent $text" \
    "rg -c -i -F $kAbsent $text" "$bench scan $text $kAbsent --case" "$bench scan $text $kAbsent" \
    "$bench search $text $kAbsent --case" >/dev/null 2>"$out/search-hyperfine.log"
grep_ms="$(median_ms "$out/search-absent.csv" 1)"
printf '   %-46s %8s ms\n' "grep -c -F" "$grep_ms" "rg -c -F" "$(median_ms "$out/search-absent.csv" 2)" \
    "grep -c -i -F" "$(median_ms "$out/search-absent.csv" 3)" "rg -c -i -F" "$(median_ms "$out/search-absent.csv" 4)" \
    "scrivo-bench search --case (load + search)" "$(median_ms "$out/search-absent.csv" 7)" \
    "scrivo-bench scan (folded)" "$(median_ms "$out/search-absent.csv" 6)"
scan_ms="$(median_ms "$out/search-absent.csv" 5)"
check "scrivo-bench scan --case" "$scan_ms" "$(awk -v g="$grep_ms" 'BEGIN { printf "%.0f", g * 0.6 }')" ms

echo "== the search phase alone (text in memory), median of $runs runs"
exact_ms="$(phase_ms search "$bench" search "$text" "$kAbsent" --case)"
folded_ms="$(phase_ms search "$bench" search "$text" "$kAbsent")"
back_ms="$(phase_ms search "$bench" search "$text" "$kAbsent" --case --back)"
check "search --case" "$exact_ms" "$grep_ms" ms
check "search (folded)" "$folded_ms" "$((2 * exact_ms))" ms
printf '   %-46s %8s ms\n' "search --case --back" "$back_ms"
# Against rg over the same file (one file: rg searches it on one thread).
rg_ms="$(median_ms "$out/search-absent.csv" 2)"
check "search --case: at most rg -c -F (whole process)" "$exact_ms" "$rg_ms" ms
check "search (folded): 1.5 x exact" "$folded_ms" "$((exact_ms * 3 / 2))" ms
check "scan --case: 1.5 x rg -c -F" "$scan_ms" "$((rg_ms * 3 / 2))" ms
printf '   %-46s %8s GB/s\n' "search --case throughput" \
    "$(awk -v ms="$exact_ms" -v b="$(stat -c %s "$text")" 'BEGIN { printf "%.2f", b / ms / 1e6 }')"

echo "== replace all: $kReplaceLines lines of the text, 'Q' by '<>'"
rep="$out/search-replace.txt"
head -n "$kReplaceLines" "$text" >"$rep"
rep_want="$(grep -o -F Q "$rep" | wc -l)"
rep_got="$("$bench" replaceall "$rep" Q '<>' --case --out "$out/search-replaced.txt" 2>/dev/null)"
same "replaceall count" "$rep_got" "$rep_want"
if awk -v n="$rep_want" -v g="$kReplaceGoalMatches" 'BEGIN { exit !(n < g) }'; then
    echo "   fewer than $kReplaceGoalMatches matches in the input: FAIL"
    failed=1
fi
if sed 's/Q/<>/g' "$rep" | cmp -s - "$out/search-replaced.txt"; then
    echo "   replaced text identical to sed 's/Q/<>/g'                ok"
else
    echo "   replaced text differs from sed 's/Q/<>/g': FAIL"
    failed=1
fi
check "replace all of $rep_want matches" "$(phase_ms all "$bench" replaceall "$rep" Q '<>' --case)" 2000 ms
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$out/search-replace.csv" "sed s/Q/<>/g $rep" >/dev/null 2>>"$out/search-hyperfine.log"
printf '   %-46s %8s ms\n' "peer: sed s/Q/<>/g (whole process)" "$(median_ms "$out/search-replace.csv" 1)"

rm -f "$sample" "$real" "$rep" "$out/search-replaced.txt"
exit "$failed"
