#!/usr/bin/env bash
# Printing benchmarks: scrivo-bench print (the text print flow onto a PDF
# file) beside a plain-text-to-PDF peer from Debian, enscript piped into
# ghostscript's ps2pdf, on the same generated 100,000-line text in one run.
# Uses $SCRIVO_BENCH, else build/bench/scrivo-bench. Prints each figure with
# its goal; exits 1 when a goal is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
median_decimals=1
source "$here/common.sh"

require_tools hyperfine enscript ps2pdf pdfinfo /usr/bin/time awk

readonly kLines=100000
readonly kMaxRatio=3
failed=0

text="$data/print-100k.txt"
if [[ ! -f "$text" || "$(wc -l <"$text")" != "$kLines" ]]; then
    awk -v n="$kLines" 'BEGIN { for (i = 1; i <= n; i++)
        printf "%06d the quick brown fox jumps over the lazy dog, line %d of many\n", i, i }' >"$text"
fi


ours="$out/print-ours.pdf"
peer="$out/print-peer.pdf"
echo "== printing $kLines lines to PDF"
# A print never writes over an existing file: each run starts without one
# (the peer's as well, so that both pay the same), and one more print leaves
# ours to count its pages.
rm -f "$ours" "$peer" "$out/print-few.pdf" "$out/print-all.pdf"
hyperfine -N --warmup 1 --runs 5 --export-csv "$out/print.csv" \
    --prepare "rm -f $ours $peer" \
    "$bench print $text $ours --header \"&N page &P\"" \
    "bash -c \"enscript -q -p - $text | ps2pdf - $peer\"" >/dev/null
rm -f "$ours"
"$bench" print "$text" "$ours" --header "&N page &P" >/dev/null
ours_ms="$(median_ms "$out/print.csv" 1)"
peer_ms="$(median_ms "$out/print.csv" 2)"
ratio="$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", a / b }')"
echo "   scrivo-bench print: $ours_ms ms, $(pdfinfo "$ours" | awk '/^Pages:/ { print $2 }') pages"
echo "   peer enscript | ps2pdf: $peer_ms ms, $(pdfinfo "$peer" | awk '/^Pages:/ { print $2 }') pages"
check "print / peer (median)" "$ratio" "$kMaxRatio" x

# The same document either way, so the difference is what the pages cost.
few_kb="$(max_rss_kb "$bench" print "$text" "$out/print-few.pdf" --from 1 --to 100)"
all_kb="$(max_rss_kb "$bench" print "$text" "$out/print-all.pdf")"
grow_kb=$((all_kb - few_kb))
echo "   max RSS: 100 lines $few_kb KB, $kLines lines $all_kb KB"
check "RSS growth, 2 to all pages" "$grow_kb" 2048 KB
rm -f "$out/print-few.pdf" "$out/print-all.pdf"

exit "$failed"
