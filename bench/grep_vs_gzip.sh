#!/usr/bin/env bash
# Times `pakscope-cli grep` for a 6-byte text over many packages of small gzip entries against
# the loop a user would type, run by `sh`, that decompresses every entry with `gzip -dc` and
# pipes it to `grep -c`, in the same run, and prints the ratio of the two times. The loop's
# entries are taken out of the packages beforehand, each entry's stored gzip stream as a .gz
# file of its own (gz/p0000/e0000.txt.gz ...), so the loop does only the decompressing and the
# searching. Both sides must count the same matches.
#
#   bench/grep_vs_gzip.sh [PAKSCOPE_CLI] [PACKAGES] [ENTRIES] [BYTES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli (make_grep_packages is taken from the
# same folder or PAKSCOPE_BIN); PACKAGES to 1000; ENTRIES to 50; BYTES to 640 (the text of an
# entry, so 32 MB of entries in all); ROUNDS to 1 (the loop starts 100,000 processes a round;
# the median time of each side counts). Goal: grep within 0.1 of the loop's time.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/normal/bin/pakscope-cli}
packages=${2:-1000}
entries=${3:-50}
bytes=${4:-640}
rounds=${5:-1}
bin=${PAKSCOPE_BIN:-$(dirname "$cli")}
make=$bin/make_grep_packages
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
[[ -x $make ]] || { echo "no make_grep_packages at $make (build with -DPAKSCOPE_BENCH=ON)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making $packages packages of $entries entries ..." >&2
"$make" "$work" "$packages" "$entries" "$bytes" --gz
printf 'packages: %d files, %d bytes   .gz files: %d, %d bytes   entries: %d bytes decompressed\n' \
    "$(find "$work" -maxdepth 1 -name "*.mrp" | wc -l)" "$(cat "$work"/*.mrp | wc -c)" \
    "$(find "$work/gz" -name '*.gz' | wc -l)" "$(find "$work/gz" -name '*.gz' -exec cat {} + | wc -c)" \
    $((packages * entries * bytes))

loop_times=()
cli_times=()
for ((r = 1; r <= rounds; r++)); do
    t0=${EPOCHREALTIME/./}000
    # grep -c says 1 for an entry without the text: the loop's own status tells nothing.
    sh -c 'for f in "$1"/*/*.gz; do gzip -dc -- "$f" | grep -c needle; done; exit 0' sh \
        "$work/gz" >"$work/loop.out"
    t1=${EPOCHREALTIME/./}000
    "$cli" grep needle "$work"/*.mrp >"$work/grep.out"
    t2=${EPOCHREALTIME/./}000

    loop_times+=($((t1 - t0)))
    cli_times+=($((t2 - t1)))
    printf 'round %d: sh loop of gzip -dc | grep -c %7d ms   pakscope-cli grep %6d ms\n' \
        "$r" $(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))
    loop_count=$(awk '{ n += $1 } END { print n }' "$work/loop.out")
    cli_count=$(wc -l <"$work/grep.out")
    ((loop_count == cli_count && cli_count > 0)) ||
        { echo "the matches differ: loop $loop_count, grep $cli_count" >&2; exit 1; }
done

med_loop=$(printf '%s\n' "${loop_times[@]}" | median)
med_cli=$(printf '%s\n' "${cli_times[@]}" | median)
ratio=$(awk -v a="$med_cli" -v b="$med_loop" 'BEGIN { printf "%.4f", a / b }')
printf 'packages: %d x %d entries, %d matches   median loop: %d ms   median grep: %d ms   ratio: %s (goal: at most 0.1)\n' \
    "$packages" "$entries" "$cli_count" $((med_loop / 1000000)) $((med_cli / 1000000)) "$ratio"
