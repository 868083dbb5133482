#!/usr/bin/env bash
# Times `pakscope-cli list PKG` of a package of 2048 gzip entries against `unzip -l Z.zip` of a
# zip archive of the same files, in the same run, both writing to /dev/null, and prints the
# ratio of the two times.
#
#   bench/list_vs_unzip.sh [PAKSCOPE_CLI] [ENTRIES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli (PAKSCOPE_BIN: build/bench/bin); ENTRIES
# to 2048 (4 KiB of text each); ROUNDS to 9 (the sides take turns; medians count). One call
# takes milliseconds, so each timed turn makes CALLS calls in a row (CALLS=10 by default), by sh.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
entries=${2:-2048}
rounds=${3:-9}
calls=${CALLS:-10}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
for tool in zip unzip; do
    command -v "$tool" >/dev/null || { echo "$tool not found (scripts/setup zip unzip)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
make_files=$(bench_helper make_bench_files "$cli" "$work") || exit 2

echo "making $entries files of 4 KiB, their package and their zip ..." >&2
"$make_files" "$work/files" "$entries" 4096 e .txt 2048
"$cli" build "$work/pkg.mrp" "$work"/files/* >/dev/null
(cd "$work/files" && zip -q -6 -r ../z.zip .)

listed=$("$cli" list "$work/pkg.mrp" | sed -n 's/^content: \([0-9]*\) files$/\1/p')
[[ $listed == "$entries" ]] || { echo "the package lists $listed entries, not $entries" >&2; exit 1; }
zipped=$(unzip -l "$work/z.zip" | awk 'END { print $2 }')
[[ $zipped == "$entries" ]] || { echo "the zip lists $zipped files, not $entries" >&2; exit 1; }

# The calls of a turn are made by sh, not by this bash: a fork of a large bash costs
# milliseconds, as much as a listing, and would weigh on both sides alike.
calls_by_sh() {
    sh -c 'n=$1; shift; while [ "$n" -gt 0 ]; do "$@" >/dev/null; n=$((n - 1)); done' sh \
        "$calls" "$@"
}
list() { calls_by_sh "$cli" list "$work/pkg.mrp"; }
unzip_l() { calls_by_sh unzip -l "$work/z.zip"; }

echo "timing $calls calls of each, $rounds rounds ..." >&2
run_rounds "$rounds" list unzip_l
echo "list of $entries entries ($calls calls a turn):"
report "list / unzip -l" list unzip_l 0.5
