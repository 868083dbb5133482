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
