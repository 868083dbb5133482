#!/usr/bin/env bash
# Times `pakscope-cli build` of a package from many loose files (each gzip-compressed on the
# way) against a shell loop that runs `gzip -c` once per file on the same files, in the same
# run, and prints the ratio of the two times.
#
#   bench/build_vs_gzip.sh [PAKSCOPE_CLI] [FILES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli; FILES to 200 (16 KiB each);
# ROUNDS to 3 (the best time of each side counts).
set -euo pipefail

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
awk -v n="$files" -v dir="$work/loose" 'BEGIN {
    for (i = 0; i < n; i++) {
        out = ""
        for (v = i * 11; length(out) < 16384; v += 7) out = out v " "
        file = sprintf("%s/f%04d.txt", dir, i)
        printf "%s", substr(out, 1, 16384) > file
        close(file)
    }
}'
list=("$work"/loose/f*.txt)

now() { date +%s.%N; }
best_cli=
best_loop=
for ((r = 0; r < rounds; r++)); do
    t0=$(now)
    "$cli" build "$work/out.mrp" "${list[@]}" >/dev/null
    t1=$(now)
    for f in "${list[@]}"; do gzip -c -- "$f" > "$f.gz"; done
    t2=$(now)
    best_cli=$(awk -v a="$t0" -v b="$t1" -v best="$best_cli" 'BEGIN { d = b - a; print (best == "" || d < best) ? d : best }')
    best_loop=$(awk -v a="$t1" -v b="$t2" -v best="$best_loop" 'BEGIN { d = b - a; print (best == "" || d < best) ? d : best }')
done

count=$("$cli" list "$work/out.mrp" | sed -n 's/^content: \([0-9]*\) files$/\1/p')
[[ $count == "$files" ]] || { echo "the package lists $count entries, not $files" >&2; exit 1; }
ratio=$(awk -v a="$best_cli" -v b="$best_loop" 'BEGIN { print a / b }')
printf 'build of %d loose files: pakscope-cli %.3f s, gzip loop %.3f s, ratio %.2f (goal <= 0.70)\n' \
    "$files" "$best_cli" "$best_loop" "$ratio"
