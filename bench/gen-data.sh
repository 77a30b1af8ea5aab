#!/usr/bin/env bash
# Makes the benchmark inputs under bench/data/ when they are missing:
# text-1g.txt, a 1 GiB CR LF text of about 10 million lines of 0 to 300
# characters, and text-20m.txt, 140 MB of about 20 million CR LF lines of 0
# to 15 characters, both written by scrivo-bench's deterministic generator.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
bench="${SCRIVO_BENCH:-$root/build/bench/scrivo-bench}"
data="$here/data"
mkdir -p "$data"

readonly kTextBytes=1073741824
readonly kTextSeed=1

text="$data/text-1g.txt"
if [[ ! -f "$text" || "$(stat -c %s "$text")" != "$kTextBytes" ]]; then
    if [[ ! -x "$bench" ]]; then
        echo "gen-data.sh: $bench not found; build it or set SCRIVO_BENCH" >&2
        exit 2
    fi
    echo "generating $text"
    "$bench" gentext "$text.part" "$kTextBytes" "$kTextSeed"
    mv "$text.part" "$text"
fi

readonly kShortBytes=140000000
readonly kShortSeed=2
readonly kShortLongestLine=15

short="$data/text-20m.txt"
if [[ ! -f "$short" || "$(stat -c %s "$short")" != "$kShortBytes" ]]; then
    if [[ ! -x "$bench" ]]; then
        echo "gen-data.sh: $bench not found; build it or set SCRIVO_BENCH" >&2
        exit 2
    fi
    echo "generating $short"
    "$bench" gentext "$short.part" "$kShortBytes" "$kShortSeed" "$kShortLongestLine"
    mv "$short.part" "$short"
fi
