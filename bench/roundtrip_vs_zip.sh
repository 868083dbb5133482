#!/usr/bin/env bash
# Times a round trip, taking a package apart into a folder and packing the folder back,
#   pakscope-cli unpack PKG DIR && pakscope-cli pack DIR OUT
# against the same with zip archives of the same files, as a user would type it:
#   unzip -q Z.zip -d D && (cd D && zip -q -6 -r ../Z2.zip .)
# in the same run, both run by `sh`, for 2048 files of 4 KiB and for 64 files of 4 MiB, and
# prints the ratio of the two times for each.
#
#   bench/roundtrip_vs_zip.sh [PAKSCOPE_CLI] [ROUNDS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli (PAKSCOPE_BIN: build/bench/bin); ROUNDS
# to 5 (the sides take turns; medians count).
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
rounds=${2:-5}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
for tool in zip unzip; do
    command -v "$tool" >/dev/null || { echo "$tool not found (scripts/setup zip unzip)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_files=$(bench_helper make_bench_files "$cli" "$work") || exit 2

# shellcheck disable=SC2016  # the commands' variables are sh's
pakscope() {
    sh -c '"$1" unpack "$2" "$3" && "$1" pack "$3" "$4"' sh \
        "$cli" "$dir/pkg.mrp" "$dir/unpacked" "$dir/repacked.mrp" >/dev/null
}
# shellcheck disable=SC2016
zip_tools() { sh -c 'unzip -q "$1" -d "$2" && cd "$2" && zip -q -6 -r ../z2.zip .' sh "$dir/z.zip" "$dir/d"; }
# Each side starts with no folder and no output, with the last side's writes on disk.
prepare() {
    case $1 in
        pakscope) rm -rf "$dir/unpacked" "$dir/repacked.mrp" ;;
        zip_tools) rm -rf "$dir/d" "$dir/z2.zip" ;;
    esac
    sync
}

for set in "2048 4096 4 KiB 1.0" "64 4194304 4 MiB 0.5"; do
    read -r count bytes size unit goal <<<"$set"
    dir=$work/$count
    mkdir -p "$dir/files"
    echo "making $count files of $size $unit, their package and their zip ..." >&2
    "$make_files" "$dir/files" "$count" "$bytes" r .dat "$count"
    "$cli" build "$dir/pkg.mrp" "$dir"/files/* >/dev/null
    (cd "$dir/files" && zip -q -6 -r ../z.zip .)
    rm -rf "$dir/files"

    echo "timing the round trips, $rounds rounds ..." >&2
    run_rounds "$rounds" pakscope zip_tools
    cmp -s "$dir/pkg.mrp" "$dir/repacked.mrp" ||
        { echo "the package packed back differs from the one unpacked" >&2; exit 1; }
    [[ $(unzip -Z1 "$dir/z2.zip" | wc -l) -eq $count ]] ||
        { echo "the zip made again does not hold $count files" >&2; exit 1; }

    report "round trip / unzip+zip, $count files of $size $unit" pakscope zip_tools "$goal"
    rm -rf "$dir"
done
