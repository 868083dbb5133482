# shellcheck shell=bash
# Pieces the timing scripts share; sourced, not run.

# make_text_files DIR COUNT BYTES NAME_FORMAT START_STEP STEP: COUNT files of BYTES bytes of
# varied decimal text in DIR, named by the printf format NAME_FORMAT (e.g. "e%05d.txt"); file i
# holds the numbers from i * START_STEP upwards by STEP, so every file differs.
make_text_files() {
    awk -v dir="$1" -v n="$2" -v bytes="$3" -v name="$4" -v start="$5" -v step="$6" 'BEGIN {
        for (i = 0; i < n; i++) {
            out = ""
            for (v = i * start; length(out) < bytes; v += step) out = out v " "
            file = sprintf("%s/" name, dir, i)
            printf "%s", substr(out, 1, bytes) > file
            close(file)
        }
    }'
}

# The median of the numbers on standard input, one per line (the lower middle of an even count).
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# bench_helper NAME CLI WORK: prints the path of the helper program bench/NAME.c: the one built
# with the benchmarks (beside CLI, or in $PAKSCOPE_BIN), else one compiled now into WORK, so the
# scripts run against any pakscope-cli.
bench_helper() {
    local name=$1 cli=$2 work=$3 dir
    for dir in "$(dirname "$cli")" "${PAKSCOPE_BIN:-}"; do
        if [[ -n $dir && -x $dir/$name ]]; then
            echo "$dir/$name"
            return 0
        fi
    done
    command -v cc >/dev/null || { echo "no $name built and no cc to build it" >&2; return 1; }
    cc -O2 -std=c11 -o "$work/$name" "$(dirname "${BASH_SOURCE[0]}")/$name.c" \
        -lz -ldeflate -lpthread || return 1
    echo "$work/$name"
}

# run_rounds ROUNDS SIDE ...: times each SIDE (a function of the caller that runs one command)
# ROUNDS times. The sides take turns, each round starting one side further on, so a machine that
# slows down or speeds up weighs on all alike. Before each call the caller's function
# `prepare SIDE` runs untimed, when there is one. The wall times in microseconds go into the
# arrays SIDE_times, the processor times (user + system of the processes the side waited for)
# into SIDE_cpu; a line per round on standard error shows them. Both clocks are read without
# starting a process: a fork of a large shell costs milliseconds.
run_rounds() {
    local rounds=$1 r i t0 t1 c0 c1 side line times_file
    shift
    local sides=("$@")
    times_file=$(mktemp)
    for side in "${sides[@]}"; do eval "${side}_times=() ${side}_cpu=()"; done
    for ((r = 0; r < rounds; r++)); do
        line="round $((r + 1)):"
        for ((i = 0; i < ${#sides[@]}; i++)); do
            side=${sides[(r + i) % ${#sides[@]}]}
            if declare -F prepare >/dev/null; then prepare "$side"; fi
            children_cpu c0 "$times_file"
            t0=${EPOCHREALTIME//[!0-9]/}
            "$side"
            t1=${EPOCHREALTIME//[!0-9]/}
            children_cpu c1 "$times_file"
            eval "${side}_times+=($((t1 - t0))) ${side}_cpu+=($((c1 - c0)))"
            line+="  $side $(((t1 - t0) / 1000)).$(((t1 - t0) / 100 % 10)) ms"
            line+=" (cpu $(((c1 - c0) / 1000)) ms)"
        done
        echo "$line" >&2
    done
    rm -f "$times_file"
}

# children_cpu VAR FILE: sets VAR to the user + system microseconds of the finished children of
# this shell, through FILE (the builtin `times` in a subshell would see the subshell's own).
children_cpu() {
    local -n cpu_=$1
    local user sys t
    times >"$2"
    { read -r _ _ && read -r user sys; } <"$2"
    cpu_=0
    for t in "$user" "$sys"; do
        # "1m2.345s": minutes, seconds, milliseconds
        local m=${t%%m*} rest=${t#*m}
        rest=${rest%s}
        cpu_=$((cpu_ + (10#$m * 60 + 10#${rest%%[!0-9]*}) * 1000000 + 10#${rest##*[!0-9]} * 1000))
    done
}

# report LABEL A B GOAL: prints "LABEL: RATIO (goal <= GOAL)", RATIO the median over the rounds
# of side A's wall time divided by side B's in the same round, "MISSED" after it when it passes
# the goal, then the median wall times of both and the median ratio of their processor times
# (steadier than the wall clock when other work shares the machine). A missed goal is a figure,
# not a failure of the script.
report() {
    local label=$1 goal=$4 k
    local -n report_a=${2}_times report_b=${3}_times report_ac=${2}_cpu report_bc=${3}_cpu
    for k in "${!report_a[@]}"; do
        echo "${report_a[k]} ${report_b[k]} ${report_ac[k]} ${report_bc[k]}"
    done | awk -v label="$label" -v goal="$goal" '
        { wall[NR] = $1 / $2; a[NR] = $1; b[NR] = $2; cpu[NR] = ($4 > 0) ? $3 / $4 : 0 }
        END {
            ratio = middle(wall, NR)
            printf "%s: %.3f (goal <= %s)%s   medians %.1f ms / %.1f ms, cpu ratio %.3f, %d rounds\n",
                label, ratio, goal, (ratio > goal) ? " MISSED" : "", middle(a, NR) / 1000,
                middle(b, NR) / 1000, middle(cpu, NR), NR
        }
        # The median (the lower middle of an even count); sorts v[1..n] in place.
        function middle(v, n,    i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return v[int((n + 1) / 2)]
        }'
}

# stored_total CLI PACKAGE: the sum of the stored lengths of the package's entries, as listed.
stored_total() {
    "$1" list "$2" | awk -F'\t' '
        NF >= 5 && $4 ~ /^\$[0-9A-Fa-f]+$/ {
            v = 0
            for (i = 2; i <= length($4); i++)
                v = v * 16 + index("0123456789abcdef", tolower(substr($4, i, 1))) - 1
            total += v
        }
        END { print total + 0 }'
}
