#!/usr/bin/env bash
# Times `pakscope-cli build` of a package from many loose files (each gzip-compressed on the
# way) against the loop a user would type, run by `sh`, that runs `gzip -c` once per file on
# the same files, in the same run, and prints the ratio of the two times and of the sizes.
#
#   bench/build_vs_gzip.sh [PAKSCOPE_CLI] [FILES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli; FILES to 200 (16 KiB each);
# ROUNDS to 3 (the median time of each side counts).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/normal/bin/pakscope-cli}
files=${2:-200}
rounds=${3:-3}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
command -v gzip >/dev/null || { echo "gzip not found" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/loose"

echo "making $files files of 16 KiB ..." >&2
make_text_files "$work/loose" "$files" 16384 "f%04d.txt" 11 7
list=("$work"/loose/f*.txt)

# The clock is read without starting a process: a fork of this shell costs milliseconds.
cli_times=()
loop_times=()
for ((r = 0; r < rounds; r++)); do
    t0=$EPOCHREALTIME
    "$cli" build "$work/out.mrp" "${list[@]}" >/dev/null
    t1=$EPOCHREALTIME
    sh -c 'for f in "$@"; do gzip -c -- "$f" > "$f.gz"; done' sh "${list[@]}"
    t2=$EPOCHREALTIME
    cli_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    loop_times+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
done
med_cli=$(printf '%s\n' "${cli_times[@]}" | median)
med_loop=$(printf '%s\n' "${loop_times[@]}" | median)

count=$("$cli" list "$work/out.mrp" | sed -n 's/^content: \([0-9]*\) files$/\1/p')
[[ $count == "$files" ]] || { echo "the package lists $count entries, not $files" >&2; exit 1; }
# The loop's total: its .gz files plus the index and records a package of them needs.
names=0
for f in "${list[@]}"; do n=${f##*/}; names=$((names + ${#n} + 1)); done
gz_total=$(cat "$work"/loose/*.gz | wc -c)
loop_total=$((gz_total + 240 + 2 * names + files * 24))
package=$(stat -c %s "$work/out.mrp")
ratio=$(awk -v a="$med_cli" -v b="$med_loop" 'BEGIN { print a / b }')
size_ratio=$(awk -v a="$package" -v b="$loop_total" 'BEGIN { print a / b }')
printf 'build of %d loose files: pakscope-cli %.3f s, sh loop of gzip -c %.3f s, ratio %.3f (goal <= 0.20)\n' \
    "$files" "$med_cli" "$med_loop" "$ratio"
printf 'package %d bytes, loop .gz + index %d bytes, size ratio %.4f (goal <= 1.02)\n' \
    "$package" "$loop_total" "$size_ratio"
