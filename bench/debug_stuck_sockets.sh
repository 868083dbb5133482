#!/usr/bin/env bash
# Times `pakscope-cli build` while the socket folder holds sockets that listen and never accept
# (programs that hang), and counts the diagnostic lines a running pakscope-debugview
# (offscreen) prints for each build:
#   - with a working viewer among the stuck sockets (every line should arrive);
#   - with the viewer stopped by SIGSTOP;
#   - with no viewer at all.
# The first build, with the viewer and no stuck socket, gives the number of lines a build sends.
#
#   bench/debug_stuck_sockets.sh [PAKSCOPE_CLI] [STUCK] [ROUNDS]
#
# PAKSCOPE_CLI defaults to $PAKSCOPE_BIN/pakscope-cli; the viewer is the pakscope-debugview
# beside it, or $PAKSCOPE_DEBUGVIEW. STUCK defaults to 200, ROUNDS to 5 (medians count).
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-${PAKSCOPE_BIN:-$root/build/bench/bin}/pakscope-cli}
stuck=${2:-200}
rounds=${3:-5}
viewer_program=${PAKSCOPE_DEBUGVIEW:-$(dirname "$cli")/pakscope-debugview}
[[ -x $cli ]] || { echo "no pakscope-cli at $cli (build it first)" >&2; exit 2; }
[[ -x $viewer_program ]] || { echo "no pakscope-debugview at $viewer_program" >&2; exit 2; }

work=$(mktemp -d)
viewer=0
holder=0
cleanup() {
    ((viewer)) && { kill -CONT "$viewer" 2>/dev/null || true; kill "$viewer" 2>/dev/null || true; }
    ((holder)) && { exec 7>&- || true; wait "$holder" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/run" "$work/run/pakscope" "$work/loose"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
folder=$work/run/pakscope
make_files=$(bench_helper make_bench_files "$cli" "$work") || exit 2
stuck_sockets=$(bench_helper stuck_sockets "$cli" "$work") || exit 2
"$make_files" "$work/loose" 20 4096 f .txt 200
list=("$work"/loose/f*.txt)

# Starts a viewer that prints into view.out and waits until its socket is there.
start_viewer() {
    QT_QPA_PLATFORM=offscreen "$viewer_program" >>"$work/view.out" 2>>"$work/view.err" &
    viewer=$!
    for _ in $(seq 300); do
        compgen -G "$folder/w-$viewer-*" >/dev/null && return 0
        sleep 0.1
    done
    echo "the viewer never published" >&2
    exit 1
}
stop_viewer() {
    kill "$viewer"
    wait "$viewer" 2>/dev/null || true
    viewer=0
}
start_viewer

printed() { wc -l <"$work/view.out"; }
# Lines printed by the viewer once it has printed no new one for a second.
settled() {
    local before now
    now=$(printed)
    while :; do
        before=$now
        sleep 1
        now=$(printed)
        ((now == before)) && break
    done
    echo "$now"
}
build() { "$cli" build "$work/out.mrp" "${list[@]}" >/dev/null; }

report() {
    local name=$1 side=$2
    local -n times_=${side}_times
    echo "$name: median $(printf '%s\n' "${times_[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }') ms a build"
}

build
per_build=$(settled)
echo "one build sends $per_build lines" >&2
run_rounds "$rounds" build
report "viewer, no stuck socket" build
settled >/dev/null
stop_viewer

exec 7> >("$stuck_sockets" "$folder" "$stuck" >"$work/stuck.out")
holder=$!
for _ in $(seq 100); do
    [[ -s $work/stuck.out ]] && break
    sleep 0.1
done
[[ -s $work/stuck.out ]] || { echo "the stuck sockets were not made" >&2; exit 1; }

# The viewer's socket is newer than the stuck ones, as when a viewer starts after programs hung.
start_viewer
before=$(printed)
run_rounds "$rounds" build
got=$(($(settled) - before))
report "viewer and $stuck stuck sockets" build
echo "  lines arrived: $got of $((per_build * rounds))"

kill -STOP "$viewer"
run_rounds "$rounds" build
report "viewer stopped, $stuck stuck sockets" build
kill -CONT "$viewer"
settled >/dev/null

stop_viewer
run_rounds "$rounds" build
report "no viewer, $stuck stuck sockets" build
