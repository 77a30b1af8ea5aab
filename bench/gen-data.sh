#!/usr/bin/env bash
# Makes the benchmark inputs under bench/data/ when they are missing:
# text-1g.txt, a 1 GiB CR LF text of about 10 million lines of 0 to 300
# characters, and text-20m.txt, 140 MB of about 20 million CR LF lines of 0
# to 15 characters, both written by scrivo-bench's deterministic generator.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"

# make_text FILE BYTES SEED [LONGEST]: FILE from the generator unless it is
# already there with its size.
make_text() {
    local file="$1" bytes="$2"
    shift 2
    if [[ -f "$file" && "$(stat -c %s "$file")" == "$bytes" ]]; then
        return
    fi
    if [[ ! -x "$bench" ]]; then
        echo "gen-data.sh: $bench not found; build it or set SCRIVO_BENCH" >&2
        exit 2
    fi
    echo "generating $file"
    "$bench" gentext "$file.part" "$bytes" "$@"
    mv "$file.part" "$file"
}

make_text "$data/text-1g.txt" 1073741824 1
make_text "$data/text-20m.txt" 140000000 2 15
