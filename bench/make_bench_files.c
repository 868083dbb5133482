/* Writes the loose files of the timing scripts: COUNT files of BYTES bytes each in DIR, named
 * PREFIX, the file's number in five digits, SUFFIX (e.g. e00000.txt). Each holds lines of
 * words drawn from one made-up vocabulary, common words more often than rare ones, with
 * numbers and punctuation between, so the text compresses about as well as prose (gzip -6
 * leaves some 40 %). The same SEED always gives the same files; every file differs.
 *
 * Usage: make_bench_files DIR COUNT BYTES PREFIX SUFFIX [SEED]
 */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kWords = 4096, kLongestWord = 10 };

static uint64_t next(uint64_t* state) {
    /* splitmix64: a full-period generator whose outputs pass for random. */
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static char vocabulary[kWords][kLongestWord + 1];

static void makeVocabulary(uint64_t seed) {
    static const char letters[] = "etaoinshrdlucmfwypvbgkqjxz";
    uint64_t state = seed;
    for (int w = 0; w < kWords; ++w) {
        const int length = 2 + (int)(next(&state) % (kLongestWord - 1));
        for (int i = 0; i < length; ++i) {
            /* Squaring favours the front of the table: frequent letters come up more. */
            const uint64_t r = next(&state) % 26;
            vocabulary[w][i] = letters[r * r / 26];
        }
        vocabulary[w][length] = '\0';
    }
}

/* Fills text[0..bytes) with the words of file number `file`. */
static void fill(char* text, size_t bytes, uint64_t seed, unsigned file) {
    uint64_t state = seed ^ (0xA0761D6478BD642Full * (file + 1u));
    size_t at = 0;
    while (at < bytes) {
        char piece[32];
        const uint64_t r = next(&state);
        int n;
        if (r % 23 == 0) {
            n = snprintf(piece, sizeof piece, "%u", (unsigned)(r >> 40) % 100000u);
        } else {
            /* The product of two uniform picks: word k is drawn about ln(kWords / k) times as
             * often as a uniform pick would draw it. */
            const unsigned a = (unsigned)(r >> 8) % kWords, b = (unsigned)(r >> 24) % kWords;
            n = snprintf(piece, sizeof piece, "%s", vocabulary[a * b / kWords]);
        }
        const unsigned mark = (unsigned)(r >> 52) % 16;
        if (mark <= 1) piece[n++] = mark == 0 ? '.' : ',';
        piece[n++] = mark == 0 && (r >> 56) % 3 == 0 ? '\n' : ' ';
        for (int i = 0; i < n && at < bytes; ++i) text[at++] = piece[i];
    }
}

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        fprintf(stderr, "usage: make_bench_files DIR COUNT BYTES PREFIX SUFFIX [SEED]\n");
        return 2;
    }
    const char* dir = argv[1];
    const unsigned long count = strtoul(argv[2], NULL, 10);
    const size_t bytes = (size_t)strtoull(argv[3], NULL, 10);
    const uint64_t seed = argc == 7 ? strtoull(argv[6], NULL, 10) : 1;
    char* text = malloc(bytes ? bytes : 1);
    if (!text) {
        fprintf(stderr, "make_bench_files: out of memory\n");
        return 1;
    }
    makeVocabulary(0x5EED5EED5EEDull);
    for (unsigned long k = 0; k < count; ++k) {
        char path[4096];
        snprintf(path, sizeof path, "%s/%s%05lu%s", dir, argv[4], k, argv[5]);
        fill(text, bytes, seed, (unsigned)k);
        FILE* f = fopen(path, "wb");
        if (!f || fwrite(text, 1, bytes, f) != bytes || fclose(f) != 0) {
            fprintf(stderr, "make_bench_files: cannot write %s: %s\n", path, strerror(errno));
            return 1;
        }
    }
    free(text);
    return 0;
}
