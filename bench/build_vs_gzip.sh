#!/usr/bin/env bash
# Times the packing of many loose files against the loop a user would type, run by `sh`, that
# runs `gzip -c f > f.gz` once per file on the same files, in the same run, and prints the ratio
# of each to the loop's time:
#   - `pakscope-cli build OUT FILE...`;
#   - `pakscope-cli pack DIR OUT` of a folder unpacked from that package whose manifest keeps no
#     content hashes, so that every file counts as changed and is compressed anew.
# Then the bytes of the package's entries against `gzip -6 -n` of the same files.
#
#   bench/build_vs_gzip.sh [PAKSCOPE_CLI] [FILES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli (PAKSCOPE_BIN: build/bench/bin); FILES to
# 200 (16 KiB of text each); ROUNDS to 5 (the sides take turns; medians count).
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
files=${2:-200}
rounds=${3:-5}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/loose" "$work/sized"
make_files=$(bench_helper make_bench_files "$cli" "$work") || exit 2

echo "making $files files of 16 KiB ..." >&2
"$make_files" "$work/loose" "$files" 16384 f .txt 200
list=("$work"/loose/f*.txt)

# The folder that `pack` packs: the package unpacked, its manifest without the "sha256" lines.
"$cli" build "$work/out.mrp" "${list[@]}" >/dev/null
"$cli" unpack "$work/out.mrp" "$work/unpacked" >/dev/null
sed -i '/^ *"sha256": /d' "$work/unpacked/pakscope.json"

build() { "$cli" build "$work/out.mrp" "${list[@]}" >/dev/null; }
pack() { "$cli" pack "$work/unpacked" "$work/packed.mrp" >/dev/null; }
# shellcheck disable=SC2016  # the loop's variables are sh's
loop() { sh -c 'for f in "$@"; do gzip -c -- "$f" > "$f.gz"; done' sh "${list[@]}"; }

echo "timing build, pack and the sh loop of gzip -c, $rounds rounds ..." >&2
run_rounds "$rounds" build pack loop

count=$("$cli" list "$work/out.mrp" | sed -n 's/^content: \([0-9]*\) files$/\1/p')
[[ $count == "$files" ]] || { echo "the package lists $count entries, not $files" >&2; exit 1; }
"$cli" diff "$work/out.mrp" "$work/packed.mrp" >"$work/diff.out" ||
    { echo "the packed package differs from the built one:" >&2; cat "$work/diff.out" >&2; exit 1; }

# Sizes: the package's entries (gzip streams without a name or time) against gzip -6 -n.
cp -- "${list[@]}" "$work/sized/"
gzip -6 -n -- "$work"/sized/*
gz_total=$(cat -- "$work"/sized/*.gz | wc -c)
entries_total=$(stored_total "$cli" "$work/out.mrp")

echo "$files loose files of 16 KiB:"
report "build / sh gzip -c loop" build loop 0.2
report "pack / sh gzip -c loop" pack loop 0.2
awk -v a="$entries_total" -v b="$gz_total" 'BEGIN {
    r = a / b
    printf "entry bytes / gzip -6 -n bytes: %.4f (goal <= 1.01)%s   %d / %d bytes\n", r,
        (r > 1.01) ? " MISSED" : "", a, b
}'
