#!/usr/bin/env bash
# Times `pakscope-cli extract` on a package of many small gzip entries against the loop a user
# would type, run by `sh`, that runs `gzip -dc` once per entry on the same entries, in the
# same run, and prints the ratio of the two times.
#
#   bench/extract_vs_gzip.sh [PAKSCOPE_CLI] [ENTRIES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli; ENTRIES to 2048 (4 KiB each when
# decompressed); ROUNDS to 3 (the median time of each side counts).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/normal/bin/pakscope-cli}
entries=${2:-2048}
rounds=${3:-3}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plain" "$work/gz"

# --- the entries: 4 KiB of varied text each, gzip-compressed ---------------------------------
echo "making $entries entries ..." >&2
make_text_files "$work/plain" "$entries" 4096 "e%05d.txt" 7 3
(cd "$work/plain" && gzip -n -k -- *.txt && mv -- *.gz ../gz/)

# --- the package: header, zero info block, index, data records --------------------------------
# Builtins only (no subshell per word): the package has some ten thousand of them.
le32() {
    local v=$1 a b c d
    printf -v a %02x $((v & 255))
    printf -v b %02x $(((v >> 8) & 255))
    printf -v c %02x $(((v >> 16) & 255))
    printf -v d %02x $(((v >> 24) & 255))
    printf "\\x$a\\x$b\\x$c\\x$d"
}
names=()
sizes=()
while read -r f size; do
    n=${f##*/}
    names+=("${n%.gz}")
    sizes+=("$size")
done < <(stat -c '%n %s' "$work"/gz/*.gz)
index_bytes=0
for n in "${names[@]}"; do index_bytes=$((index_bytes + ${#n} + 1 + 16)); done
body=0
for k in "${!names[@]}"; do body=$((body + 4 + ${#names[k]} + 1 + 4 + sizes[k])); done
file_size=$((240 + index_bytes + body))
pkg=$work/bench.mrp
{
    printf 'MRPG'
    le32 $((240 + index_bytes - 8))
    le32 "$file_size"
    le32 240
    head -c 224 /dev/zero
    record=$((240 + index_bytes))
    for k in "${!names[@]}"; do
        l=$((${#names[k]} + 1))
        le32 "$l"
        printf '%s\0' "${names[k]}"
        le32 $((record + l + 8))
        le32 "${sizes[k]}"
        le32 0
        record=$((record + l + 8 + sizes[k]))
    done
    for k in "${!names[@]}"; do
        le32 $((${#names[k]} + 1))
        printf '%s\0' "${names[k]}"
        le32 "${sizes[k]}"
        cat "$work/gz/${names[k]}.gz"
    done
} >"$pkg"
[[ $(stat -c %s "$pkg") -eq $file_size ]] || { echo "package layout went wrong" >&2; exit 1; }

# --- timing -----------------------------------------------------------------------------------
# The clock is read without starting a process: a fork of this large shell costs milliseconds.
loop_times=()
cli_times=()
for ((r = 1; r <= rounds; r++)); do
    rm -rf "$work/out_loop" "$work/out_cli"
    mkdir "$work/out_loop" "$work/out_cli"
    sync

    t0=${EPOCHREALTIME/./}000
    sh -c 'for f in "$1"/*.gz; do n=${f##*/}; gzip -dc -- "$f" > "$2/${n%.gz}"; done' \
        sh "$work/gz" "$work/out_loop"
    t1=${EPOCHREALTIME/./}000
    "$cli" extract "$pkg" "$work/out_cli" >/dev/null
    t2=${EPOCHREALTIME/./}000

    loop_times+=($((t1 - t0)))
    cli_times+=($((t2 - t1)))
    printf 'round %d: sh loop of gzip -dc %6d ms   pakscope-cli extract %6d ms\n' \
        "$r" $(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))
    diff -r "$work/out_loop" "$work/out_cli" >/dev/null ||
        { echo "the outputs differ" >&2; exit 1; }
done

med_loop=$(printf '%s\n' "${loop_times[@]}" | median)
med_cli=$(printf '%s\n' "${cli_times[@]}" | median)
ratio=$(awk -v a="$med_cli" -v b="$med_loop" 'BEGIN { printf "%.3f", a / b }')
printf 'entries: %d   median loop: %d ms   median extract: %d ms   ratio: %s (goal: at most 0.05)\n' \
    "$entries" $((med_loop / 1000000)) $((med_cli / 1000000)) "$ratio"
