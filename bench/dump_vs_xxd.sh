#!/usr/bin/env bash
# Times `pakscope-cli dump PKG NO --raw > /dev/null` against `xxd` on the same bytes, in the
# same run, for an entry of 64 MiB and one of 1 MiB of random bytes, and prints the medians and
# the ratio. Goal: for 64 MiB, pakscope-cli takes at most a third of xxd's time.
#
#   bench/dump_vs_xxd.sh [PAKSCOPE_CLI] [RUNS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli (PAKSCOPE_BIN: build/bench/bin); the
# package maker make_dump_package is taken from the same folder. RUNS defaults to 7: the two
# programs take turns, so a busy machine slows both alike.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
runs=${2:-7}
maker=$(dirname "$cli")/make_dump_package
for tool in "$cli" "$maker"; do
  [[ -x $tool ]] || { echo "no $tool (build with scripts/bench first)" >&2; exit 2; }
done
command -v xxd >/dev/null || { echo "xxd not found (apt-get install xxd)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pkg=$work/dump.mrp
"$maker" "$pkg" $((64 << 20)) $((1 << 20))

# The stored bytes of entry NO, cut out of the package at the offset and length it lists.
extract() {
  local no=$1 out=$2 line offset length
  line=$("$cli" list "$pkg" | awk -F'\t' -v no="$no" '$1 == no')
  offset=$((16#$(cut -f3 <<<"$line" | tr -d '$')))
  length=$((16#$(cut -f4 <<<"$line" | tr -d '$')))
  dd if="$pkg" of="$out" bs=1M iflag=skip_bytes,count_bytes skip="$offset" count="$length" \
    status=none
  [[ $(stat -c %s "$out") -eq $length ]] || { echo "cannot cut out entry $no" >&2; exit 1; }
}

# Wall and CPU (user + system) seconds of one command, its output dropped.
measure() {
  local TIMEFORMAT='%3R %3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'hex dump to /dev/null, %d runs each, medians (pakscope-cli: %s)\n' "$runs" "$cli"
printf '%-8s %-6s %14s %10s %8s\n' size clock pakscope-cli xxd ratio
ratio64=
for case in "64 1" "1 2"; do
  read -r mib no <<<"$case"
  raw=$work/entry$no.bin
  extract "$no" "$raw"
  # Both print one line per 16 bytes: a cheap check that they dump the same run.
  lines_cli=$("$cli" dump "$pkg" "$no" --raw | wc -l)
  lines_xxd=$(xxd "$raw" | wc -l)
  [[ $lines_cli -eq $lines_xxd ]] || { echo "line counts differ: $lines_cli vs $lines_xxd" >&2; exit 1; }

  : >"$work/cli" && : >"$work/xxd"
  for ((r = 0; r < runs; r++)); do
    measure "$cli" dump "$pkg" "$no" --raw >>"$work/cli"
    measure xxd "$raw" >>"$work/xxd"
  done
  for col in 1 2; do
    clock=$([[ $col -eq 1 ]] && echo wall || echo cpu)
    c=$(cut -d' ' -f$col "$work/cli" | median)
    x=$(cut -d' ' -f$col "$work/xxd" | median)
    ratio=$(awk -v c="$c" -v x="$x" 'BEGIN { printf "%.3f", (x > 0) ? c / x : 0 }')
    printf '%-8s %-6s %12.3f s %8.3f s %8s\n' "$mib MiB" "$clock" "$c" "$x" "$ratio"
    if [[ $mib -eq 64 && $col -eq 1 ]]; then ratio64=$ratio; fi
  done
done

if awk -v r="$ratio64" 'BEGIN { exit !(r <= 1 / 3) }'; then
  echo "goal met: 64 MiB wall-clock ratio $ratio64 (at most 0.333)"
else
  echo "goal missed: 64 MiB wall-clock ratio $ratio64 (at most 0.333)"
fi
