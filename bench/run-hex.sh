#!/usr/bin/env bash
# Hex-mode benchmarks: scrivo-bench beside xxd on the same files, in one run.
# Builds nothing: uses $SCRIVO_BENCH, else build/bench/scrivo-bench.
# Generated files go to bench/data/ (sparse files of 2^31 - 1 bytes and of
# 6 GiB; the copies stay sparse). Prints each figure with its goal; exits 1 when a goal
# is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
median_decimals=3
source "$here/common.sh"

require_tools hyperfine xxd /usr/bin/time awk cmp

readonly kMaxSize=2147483647
readonly kSixGiB=6442450944
readonly kChanges=16380
readonly kDumpBytes=1048576
failed=0

big="$data/hex-2g.bin"
if [[ ! -f "$big" || "$(stat -c %s "$big")" != "$kMaxSize" ]]; then
    rm -f "$big"
    truncate -s "$kMaxSize" "$big"
fi
six="$data/hex-6g.bin"
if [[ ! -f "$six" || "$(stat -c %s "$six")" != "$kSixGiB" ]]; then
    rm -f "$six"
    truncate -s "$kSixGiB" "$six"
fi
dump="$data/hex-1m.bin"
if [[ ! -f "$dump" || "$(stat -c %s "$dump")" != "$kDumpBytes" ]]; then
    head -c "$kDumpBytes" /dev/urandom >"$dump"
fi


echo "== open and first screen of a $kMaxSize-byte file"
hyperfine -N --warmup 5 --runs 50 --export-csv "$out/hex-open.csv" \
    "$bench hexopen $big" "xxd -l 1024 $big" >/dev/null
open_ms="$(median_ms "$out/hex-open.csv" 1)"
xxd_open_ms="$(median_ms "$out/hex-open.csv" 2)"
check "hexopen (median)" "$open_ms" 20 ms
echo "   peer xxd -l 1024: $xxd_open_ms ms"

empty_kb="$(max_rss_kb "$bench" || true)"
open_kb="$(max_rss_kb "$bench" hexopen "$big")"
xxd_kb="$(max_rss_kb xxd -l 1024 "$big")"
rss_above_mb="$(awk -v a="$open_kb" -v b="$empty_kb" 'BEGIN { printf "%.2f", (a - b) / 1024 }')"
check "hexopen max RSS above empty" "$rss_above_mb" 10 MB
echo "   max RSS: hexopen $open_kb KB, empty scrivo-bench $empty_kb KB, xxd -l 1024 $xxd_kb KB"

echo "== open and first screen of a sparse 6 GiB file (nine-digit addresses)"
hyperfine -N --warmup 5 --runs 50 --export-csv "$out/hex-open6.csv" \
    "$bench hexopen $six" >/dev/null
open6_ms="$(median_ms "$out/hex-open6.csv" 1)"
check "hexopen 6 GiB (median)" "$open6_ms" 20 ms
open6_kb="$(max_rss_kb "$bench" hexopen "$six")"
rss6_above_mb="$(awk -v a="$open6_kb" -v b="$empty_kb" 'BEGIN { printf "%.2f", (a - b) / 1024 }')"
check "hexopen 6 GiB max RSS above empty" "$rss6_above_mb" 10 MB
echo "   max RSS: hexopen $open6_kb KB; first address: $("$bench" hexopen "$six" | head -c 10)"

echo "== Ctrl+End and Page Down (seek, read and format one screen, read the cursor byte)"
nav="$("$bench" hexnav "$big")"
end_ms="$(sed -n 's/.*end_max_ms=\([0-9.]*\).*/\1/p' <<<"$nav")"
page_ms="$(sed -n 's/.*pagedown_max_ms=\([0-9.]*\).*/\1/p' <<<"$nav")"
check "Ctrl+End (worst of 200)" "$end_ms" 5 ms
check "Page Down (worst of 200)" "$page_ms" 5 ms
echo "   $nav"

echo "== SaveChanges of $kChanges changes, against xxd -r with the same patch"
patch="$out/hex-patch.txt"
xpatch="$out/hex-patch.xxd"
# Distinct random offsets in random order, new values 1..255 over a file of
# zero bytes, so every line is a pending change.
awk -v n="$kChanges" -v size="$kMaxSize" -v p="$patch" -v x="$xpatch" 'BEGIN {
    srand(20261222)
    while (count < n) {
        o = int(rand() * size)
        if (o in seen) continue
        seen[o] = 1; count++
        v = 1 + int(rand() * 255)
        printf "%x %02x\n", o, v > p
        printf "%08x: %02x\n", o, v > x
    }
}'
# save_run DIR: applies the patch both ways to sparse copies in DIR, checks
# that the results are identical, and sets save_ms, pending, patch_log,
# xxd_patch_ms (xxd -r alone) and xxd_sync_ms (xxd -r, then sync FILE).
save_run() {
    local ours="$1/hex-ours.bin" theirs="$1/hex-xxd.bin" start
    rm -f "$ours" "$theirs"
    cp --sparse=always "$big" "$ours"
    cp --sparse=always "$big" "$theirs"
    patch_log="$("$bench" hexpatch "$ours" "$patch" 2>&1)"
    save_ms="$(sed -n 's/.*save_ms=\([0-9.]*\).*/\1/p' <<<"$patch_log")"
    pending="$(sed -n 's/.*pending=\([0-9]*\).*/\1/p' <<<"$patch_log")"
    start="$(date +%s%N)"
    xxd -r "$xpatch" "$theirs"
    xxd_patch_ms="$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e6 }')"
    sync "$theirs"
    xxd_sync_ms="$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.3f", (b - a) / 1e6 }')"
    if [[ "$pending" == "$kChanges" ]] && cmp -s "$ours" "$theirs" && \
       [[ "$(stat -c %s "$ours")" == "$kMaxSize" ]]; then
        echo "   byte-identical to xxd -r, length unchanged: ok"
    else
        echo "   byte-identical to xxd -r: FAIL"
        failed=1
    fi
    rm -f "$ours" "$theirs"
}

# In memory (tmpfs, where fsync costs nothing) the figure is the program's
# own cost; on disk it adds the flush of every changed page.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    shm="$(mktemp -d /dev/shm/scrivo-hex.XXXXXX)"
    save_run "$shm"
    rmdir "$shm"
    check "SaveChanges, tmpfs ($pending pending)" "$save_ms" 200 ms
    echo "   $patch_log"
    echo "   peer xxd -r of the same patch (whole process): $xxd_patch_ms ms"
fi
save_run "$out"
echo "   SaveChanges on disk, with fsync: $save_ms ms ($patch_log)"
echo "   peer on disk: xxd -r $xxd_patch_ms ms; xxd -r then sync FILE $xxd_sync_ms ms"

echo "== DumpLines of 1 MiB against xxd"
hyperfine -N --warmup 3 --runs 20 --export-csv "$out/hex-dump.csv" --output=null \
    "$bench hexdump $dump 0 $((kDumpBytes - 1))" "xxd $dump" >/dev/null
dump_ms="$(median_ms "$out/hex-dump.csv" 1)"
xxd_dump_ms="$(median_ms "$out/hex-dump.csv" 2)"
ratio="$(awk -v a="$dump_ms" -v b="$xxd_dump_ms" 'BEGIN { printf "%.2f", a / b }')"
check "hexdump / xxd (median)" "$ratio" 2 x
echo "   hexdump $dump_ms ms, xxd $xxd_dump_ms ms"

exit "$failed"
