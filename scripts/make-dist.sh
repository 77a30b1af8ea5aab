#!/usr/bin/env bash
# Builds the distribution folder: the installer, the editor, its icon, and
# the read-me and initial settings files compressed in the SZDD format.
#   scripts/make-dist.sh <build directory> <distribution directory>
set -euo pipefail

build=${1:?build directory}
dist=${2:?distribution directory}
here=$(cd "$(dirname "$0")/.." && pwd)
resources=$here/resources

for program in scrivo scrivo-setup; do
    if [[ ! -x $build/$program ]]; then
        echo "make-dist: $build/$program is not built" >&2
        exit 1
    fi
done
if ! command -v mscompress >/dev/null; then
    echo "make-dist: mscompress is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

rm -rf "$dist"
mkdir -p "$dist"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -p "$build/scrivo-setup" "$build/scrivo" "$dist/"
cp "$resources/icons/100-128.png" "$dist/scrivo.png"
# The compressor names its output after the input with "_" appended; the
# installer finds the files under their own names and expands them.
for name in README.TXT SCRIVO.INI; do
    cp "$resources/setup/$name" "$work/$name"
    mscompress "$work/$name"
    mv "$work/${name}_" "$dist/$name"
done
echo "make-dist: $dist"
