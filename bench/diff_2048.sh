#!/usr/bin/env bash
# Times `pakscope-cli diff` on two packages of 2048 gzip entries that differ in a few of them
# (one entry added at the front, one removed, one moved to the end, two with new content),
# and in the same run `cmp -s` of the two files, the quickest answer a user would otherwise
# get (whether the files differ at all, nothing about what), and prints both medians.
#
#   bench/diff_2048.sh [PAKSCOPE_CLI] [ENTRIES] [ROUNDS]
#
# PAKSCOPE_CLI defaults to build/normal/bin/pakscope-cli; ENTRIES to 2048 (4 KiB each when
# decompressed); ROUNDS to 5 (the median time of each side counts).
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/normal/bin/pakscope-cli}
entries=${2:-2048}
rounds=${3:-5}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
((entries >= 8)) || { echo "at least 8 entries" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"

# --- the entries: 4 KiB of varied text each --------------------------------------------------
echo "making $entries entries ..." >&2
make_text_files "$work/files" "$entries" 4096 "e%05d.txt" 7 3

# --- the packages: A holds them all in order; B is A with a few changes ----------------------
files=("$work"/files/e*.txt)
"$cli" build "$work/a.mrp" "${files[@]}" --software-name "bench A" >/dev/null
cp "${files[3]}" "$work/first.txt"
printf 'changed' >>"${files[10]}"
printf 'changed' >>"${files[entries / 2]}"
mkdir "$work/new"
printf 'a new entry\n' >"$work/new/added.txt"
b_items=("$work/new/added.txt")
for k in "${!files[@]}"; do
    ((k == 3 || k == 20)) && continue  # entry 4 moves to the end, entry 21 goes
    b_items+=("${files[k]}")
done
b_items+=("${files[3]}")
"$cli" build "$work/b.mrp" "${b_items[@]}" --software-name "bench B" >/dev/null

set +e
"$cli" diff "$work/a.mrp" "$work/b.mrp" >"$work/report"
status=$?
set -e
[[ $status -eq 1 ]] || { echo "diff exit status $status, not 1" >&2; exit 1; }
lines=$(wc -l <"$work/report")
echo "the report ($lines lines):" >&2
sed 's/^/  /' "$work/report" >&2

# --- timing -----------------------------------------------------------------------------------
cmp_times=()
diff_times=()
for ((r = 1; r <= rounds; r++)); do
    t0=${EPOCHREALTIME/./}
    cmp -s "$work/a.mrp" "$work/b.mrp" || true
    t1=${EPOCHREALTIME/./}
    "$cli" diff "$work/a.mrp" "$work/b.mrp" >/dev/null || true
    t2=${EPOCHREALTIME/./}
    cmp_times+=($((t1 - t0)))
    diff_times+=($((t2 - t1)))
    printf 'round %d: cmp -s %6.1f ms   pakscope-cli diff %6.1f ms\n' "$r" \
        "$(awk -v t=$((t1 - t0)) 'BEGIN { print t / 1000 }')" \
        "$(awk -v t=$((t2 - t1)) 'BEGIN { print t / 1000 }')"
done

med_cmp=$(printf '%s\n' "${cmp_times[@]}" | median)
med_diff=$(printf '%s\n' "${diff_times[@]}" | median)
awk -v n="$entries" -v c="$med_cmp" -v d="$med_diff" 'BEGIN {
    printf "entries: %d   median cmp -s: %.1f ms   median diff: %.1f ms (goal: at most 300 ms)\n",
        n, c / 1000, d / 1000
}'
