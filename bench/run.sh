#!/usr/bin/env bash
# The driver of `make bench`: generates the inputs, then runs every
# bench/run-*.sh in turn. Exits 1 when any of them failed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
export SCRIVO_BENCH="${SCRIVO_BENCH:-$root/build/bench/scrivo-bench}"

bash "$here/gen-data.sh"

status=0
for script in "$here"/run-*.sh; do
    [[ -f "$script" ]] || continue
    echo
    echo "#### $(basename "$script")"
    if ! bash "$script"; then
        echo "#### $(basename "$script") FAILED" >&2
        status=1
    fi
done
exit "$status"
