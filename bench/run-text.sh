#!/usr/bin/env bash
# Text-mode benchmarks: loading and saving the 1 GiB text with scrivo-bench
# beside wc -l, cat, cp + sync and vim on the same file, in one run; loading 20
# million short lines beside vim; the peak memory of each load beside vim's;
# and typing, cut, undo and paste on the loaded 1 GiB document through the
# text control (scrivo-uibench edit-view).
# Builds nothing: uses $SCRIVO_BENCH, else build/bench/scrivo-bench; the input
# comes from gen-data.sh. Prints each median with the peers' medians.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
uibench="${SCRIVO_UIBENCH:-$(dirname "$bench")/scrivo-uibench}"
text="$here/data/text-1g.txt"
short="$here/data/text-20m.txt"
runs="${TEXT_BENCH_RUNS:-5}"

require_tools hyperfine awk cmp wc cat cp
[[ -f "$text" && -f "$short" ]] || bash "$here/gen-data.sh"
failed=0

# vim is a peer when it is there: -u NONE -i NONE -N for no settings, no
# viminfo and no vi compatibility; -es to run without a screen.
vim_cmd=""
if command -v vim >/dev/null; then
    vim_cmd="vim -u NONE -i NONE -N -es"
fi

report() {  # report CSV NAME...: one line per command
    local csv="$1" row=1
    shift
    for name in "$@"; do
        printf '   %-44s %8s ms\n' "$name" "$(median_ms "$csv" "$row")"
        row=$((row + 1))
    done
}

lines="$("$bench" load "$text" 2>/dev/null)"
echo "== $(basename "$text"): $(stat -c %s "$text") bytes, scrivo-bench load: $lines, wc -l: $(wc -l <"$text")"

echo "== load (median of $runs runs, whole process)"
load_cmds=("$bench load $text" "wc -l $text" "cat $text")
load_names=("scrivo-bench load" "wc -l" "cat > /dev/null")
if [[ -n "$vim_cmd" ]]; then
    load_cmds+=("$vim_cmd -c q! $text")
    load_names+=("vim -es (open, quit)")
fi
hyperfine -N --warmup 1 --runs "$runs" --output=null --export-csv "$out/text-load.csv" \
    --export-markdown "$out/text-load.md" "${load_cmds[@]}" >/dev/null
report "$out/text-load.csv" "${load_names[@]}"

# peak_kb CMD...: the peak resident set of one run, in KiB.
peak_kb() {
    /usr/bin/time -o "$out/text-peak.txt" -f %M "$@" >/dev/null 2>&1 || true
    tail -n 1 "$out/text-peak.txt"
}
load_ms="$(median_ms "$out/text-load.csv" 1)"
check "load: 3 x wc -l" "$load_ms" "$((3 * $(median_ms "$out/text-load.csv" 2)))" ms
if [[ -n "$vim_cmd" ]]; then
    check "load: a tenth of vim" "$load_ms" "$(($(median_ms "$out/text-load.csv" 4) / 10))" ms
fi

echo "== $(basename "$short"): $(stat -c %s "$short") bytes, $("$bench" load "$short" 2>/dev/null) (median of $runs runs, whole process)"
short_cmds=("$bench load $short")
short_names=("scrivo-bench load")
if [[ -n "$vim_cmd" ]]; then
    short_cmds+=("$vim_cmd -c q! $short")
    short_names+=("vim -es (open, quit)")
fi
hyperfine -N --warmup 1 --runs "$runs" --output=null --export-csv "$out/text-short.csv" \
    --export-markdown "$out/text-short.md" "${short_cmds[@]}" >/dev/null
report "$out/text-short.csv" "${short_names[@]}"
if [[ -n "$vim_cmd" ]]; then
    check "load: a third of vim" "$(median_ms "$out/text-short.csv" 1)" \
        "$(($(median_ms "$out/text-short.csv" 2) / 3))" ms
fi

echo "== peak memory of one load (resident set, KiB)"
# The program's own share: scrivo-bench without a command (its libraries).
base="$(peak_kb "$bench")"
printf '   %-44s %8s KiB\n' "scrivo-bench without a command" "$base"
for file in "$text" "$short"; do
    lines_of="$("$bench" load "$file" 2>/dev/null | awk '{ print $2 }')"
    ours="$(peak_kb "$bench" load "$file")"
    printf '   %-44s %8s KiB\n' "scrivo-bench load $(basename "$file")" "$ours"
    if [[ "$file" == "$text" ]]; then
        check "  the program's + file size + 10 bytes a line" "$ours" \
            "$((base + ($(stat -c %s "$file") + 10 * lines_of) / 1024))" KiB
    fi
    if [[ -n "$vim_cmd" ]]; then
        theirs="$(peak_kb $vim_cmd -c q! "$file")"
        printf '   %-44s %8s KiB\n' "vim -es (open, quit) $(basename "$file")" "$theirs"
        if [[ "$file" == "$text" ]]; then
            check "  below vim's" "$ours" "$((theirs - 1))" KiB
        else
            check "  1.5 x vim's" "$ours" "$((theirs * 3 / 2))" KiB
        fi
    fi
done

echo "== save: load, then write a copy (fsync'd; median of $runs runs, whole process)"
# Each command writes over the copy the run before it left, so each pays for
# replacing a 1 GiB file: the rename over it here, the truncation for cp.
saved="$out/text-save.txt"
save_cmds=("$bench save $text $saved" "cp $text $out/text-cp.txt && sync $out/text-cp.txt")
save_names=("scrivo-bench save (load + save + fsync)" "cp, then sync of the copy")
if [[ -n "$vim_cmd" ]]; then
    save_cmds+=("$vim_cmd -c \"w! $out/text-vim.txt\" -c q! $text")
    save_names+=("vim -es (open, write, quit; fsync on)")
fi
hyperfine --warmup 1 --runs "$runs" --export-csv "$out/text-save.csv" \
    --export-markdown "$out/text-save.md" "${save_cmds[@]}" >/dev/null
report "$out/text-save.csv" "${save_names[@]}"
# The save itself: the whole process less the median of a load alone.
save_ms="$(($(median_ms "$out/text-save.csv" 1) - load_ms))"
printf '   %-44s %8s ms\n' "save alone (the above less scrivo-bench load)" "$save_ms"
check "save: 1.2 x cp + sync" "$save_ms" "$((12 * $(median_ms "$out/text-save.csv" 2) / 10))" ms
if ! cmp -s "$text" "$saved"; then
    echo "run-text.sh: the saved copy differs from the input" >&2
    exit 1
fi
echo "   saved copy identical to the input"

echo "== inside scrivo-bench (one run): LoadText and SaveText alone"
"$bench" save "$text" "$saved" 2>&1 >/dev/null | sed 's/^/   /'
rm -f "$saved" "$out/text-cp.txt" "$out/text-vim.txt"

echo "== editing the loaded $(basename "$text") through the text control (one run)"
if [[ -x "$uibench" ]]; then
    QT_QPA_PLATFORM=offscreen "$uibench" edit-view "$text" 2>&1 | grep -v '^QStandardPaths' | sed 's/^/   /'
else
    echo "   $uibench not found: skipped"
fi
exit "$failed"
