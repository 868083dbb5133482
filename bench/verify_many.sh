#!/usr/bin/env bash
# Times `pakscope-cli verify` on many packages of many small gzip entries against the loop a
# user would type, run by `sh`, that runs `gzip -t` once per file on as many .gz files holding
# the same streams (one multi-member file per package), in the same run, and prints both times.
#
#   bench/verify_many.sh [PAKSCOPE_CLI] [PACKAGES] [ENTRIES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli (make_verify_packages is taken from
# the same folder or PAKSCOPE_BIN); PACKAGES to 1000; ENTRIES to 50 (2 KiB each when
# decompressed); ROUNDS to 3 (the median time of each side counts). Goal: verify within 3 s.
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/normal/bin/pakscope-cli}
packages=${2:-1000}
entries=${3:-50}
rounds=${4:-3}
bin=${PAKSCOPE_BIN:-$(dirname "$cli")}
make=$bin/make_verify_packages
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
[[ -x $make ]] || { echo "no make_verify_packages at $make (build with -DPAKSCOPE_BENCH=ON)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making $packages packages of $entries entries ..." >&2
"$make" "$work" "$packages" "$entries" --gz
printf 'packages: %d files, %d bytes   .gz files: %d files, %d bytes\n' \
    "$(find "$work" -maxdepth 1 -name "*.mrp" | wc -l)" "$(cat "$work"/*.mrp | wc -c)" \
    "$(find "$work/gz" -maxdepth 1 -name "*.gz" | wc -l)" "$(cat "$work"/gz/*.gz | wc -c)"

loop_times=()
cli_times=()
for ((r = 1; r <= rounds; r++)); do
    t0=${EPOCHREALTIME/./}000
    sh -c 'for f in "$1"/*.gz; do gzip -t -- "$f" || exit 1; done' sh "$work/gz"
    t1=${EPOCHREALTIME/./}000
    "$cli" verify "$work"/*.mrp >"$work/verify.out"
    t2=${EPOCHREALTIME/./}000

    loop_times+=($((t1 - t0)))
    cli_times+=($((t2 - t1)))
    printf 'round %d: sh loop of gzip -t %6d ms   pakscope-cli verify %6d ms\n' \
        "$r" $(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))
    [[ $(grep -c ': sound$' "$work/verify.out") -eq $packages ]] ||
        { echo "verify did not find every package sound" >&2; exit 1; }
done

med_loop=$(printf '%s\n' "${loop_times[@]}" | median)
med_cli=$(printf '%s\n' "${cli_times[@]}" | median)
missed=
((med_cli <= 3000000000)) || missed=" MISSED"
printf 'packages: %d x %d entries   median loop: %d ms   median verify: %d ms (goal: at most 3000)%s\n' \
    "$packages" "$entries" $((med_loop / 1000000)) $((med_cli / 1000000)) "$missed"
