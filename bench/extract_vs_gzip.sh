#!/usr/bin/env bash
# Times `pakscope-cli extract` on a package of many small gzip entries, in the same run, against
#   - the loop a user would type, run by `sh`, that runs `gzip -dc` once per entry on the same
#     gzip streams (as files of their own), and
#   - the floor: bench/floor_extract.c, which inflates the same entries on two threads and
#     writes each file (open, write, close), and nothing else,
# and prints the ratio of extract's time to each.
#
#   bench/extract_vs_gzip.sh [PAKSCOPE_CLI] [ENTRIES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli (PAKSCOPE_BIN: build/bench/bin); ENTRIES
# to 2048 (4 KiB of text each when decompressed); ROUNDS to 5 (the sides take turns; medians
# count).
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
entries=${2:-2048}
rounds=${3:-5}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gz"
make_files=$(bench_helper make_bench_files "$cli" "$work") || exit 2
floor_extract=$(bench_helper floor_extract "$cli" "$work") || exit 2

# --- the entries: 4 KiB of text each, gzip-compressed, as files e00000.txt ... -----------------
# The files are made without a suffix and gzip gives them ".txt", so the loop's files and the
# package's entries have the same names; `build` takes gzip data whole.
echo "making $entries entries ..." >&2
"$make_files" "$work/gz" "$entries" 4096 e "" 4096
(cd "$work/gz" && gzip -n -S .txt -- e*)
pkg=$work/bench.mrp
"$cli" build "$pkg" "$work"/gz/e*.txt >/dev/null
[[ $(stored_total "$cli" "$pkg") -eq $(cat -- "$work"/gz/e*.txt | wc -c) ]] ||
    { echo "the package does not hold the gzip files whole" >&2; exit 1; }

# --- timing -----------------------------------------------------------------------------------
"$cli" list "$pkg" >"$work/list.txt"

extract() { "$cli" extract "$pkg" "$work/out_extract" >/dev/null; }
# shellcheck disable=SC2016  # the loop's variables are sh's
loop() {
    sh -c 'for f in "$1"/*.txt; do gzip -dc -- "$f" > "$2/${f##*/}"; done' sh "$work/gz" \
        "$work/out_loop"
}
floor() { "$floor_extract" "$pkg" "$work/out_floor" <"$work/list.txt"; }
# Each side writes into a new empty folder. (A round writes a few MiB: no need to wait for the
# disk in between, which takes long while other work writes.)
prepare() {
    rm -rf "$work/out_$1"
    mkdir "$work/out_$1"
}

echo "timing extract, the sh loop of gzip -dc and the floor, $rounds rounds ..." >&2
run_rounds "$rounds" extract loop floor

for side in loop floor; do
    diff -r "$work/out_$side" "$work/out_extract" >/dev/null ||
        { echo "the files of extract and of the $side differ" >&2; exit 1; }
done

echo "extract of $entries gzip entries of 4 KiB:"
report "extract / sh gzip -dc loop" extract loop 0.05
report "extract / floor" extract floor 1.2
