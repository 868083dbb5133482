/* The least work an extraction can do, for the timing scripts to measure `pakscope-cli extract`
 * against: every entry named on standard input is cut out of PACKAGE, inflated when it is a
 * gzip stream, and written to DIR/NAME (open, write, close), on two threads.
 *
 * Standard input holds the entry lines of `pakscope-cli list PACKAGE`: number, name, $offset,
 * $length, extra, tab-separated; the other lines are skipped. A gzip stream is inflated by
 * libdeflate into a buffer of the size its trailer gives, and by zlib, into a growing buffer,
 * when that fails (a trailer that understates the size); any other entry, or a stream neither
 * can inflate, is written as stored. There are no checks beyond what the libraries make.
 *
 * Usage: floor_extract PACKAGE DIR < LIST
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

enum { kThreads = 2 };
/* A larger size in a trailer is more likely damage than content: zlib's growing buffer takes it. */
static const size_t kLargestTold = (size_t)1 << 30;

struct Entry {
    uint64_t offset, length;
    char* name;
};

static const uint8_t* package;
static uint64_t packageSize;
static const char* outDir;
static struct Entry* entries;
static size_t entryCount;
static atomic_size_t nextEntry;
static atomic_int failures;

struct Buffer {
    uint8_t* bytes;
    size_t size;
};

static int reserve(struct Buffer* b, size_t size) {
    if (size <= b->size) return 1;
    uint8_t* grown = realloc(b->bytes, size);
    if (!grown) return 0;
    b->bytes = grown;
    b->size = size;
    return 1;
}

/* Inflates every gzip member of in[0..n) into b; the count of bytes, or -1. */
static long long inflateWithZlib(const uint8_t* in, size_t n, struct Buffer* b) {
    z_stream z;
    memset(&z, 0, sizeof z);
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return -1;
    size_t produced = 0;
    z.next_in = (Bytef*)in;
    z.avail_in = (uInt)(n > UINT32_MAX ? UINT32_MAX : n);
    int status = Z_OK;
    while (status != Z_STREAM_END || z.avail_in > 0) {
        if (status == Z_STREAM_END && inflateReset(&z) != Z_OK) break;
        if (produced == b->size && !reserve(b, b->size ? b->size * 2 : 65536)) break;
        z.next_out = b->bytes + produced;
        z.avail_out = (uInt)(b->size - produced > UINT32_MAX ? UINT32_MAX : b->size - produced);
        const uInt room = z.avail_out;
        status = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) break;
        if (status == Z_BUF_ERROR && z.avail_out > 0) break; /* cut short */
    }
    const int whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? (long long)produced : -1;
}

static int writeFile(const char* name, const uint8_t* bytes, size_t n) {
    char path[8192];
    snprintf(path, sizeof path, "%s/%s", outDir, name);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fprintf(stderr, "floor_extract: cannot open %s: %s\n", path, strerror(errno));
        return 0;
    }
    while (n > 0) {
        const ssize_t done = write(fd, bytes, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            fprintf(stderr, "floor_extract: cannot write %s: %s\n", path, strerror(errno));
            close(fd);
            return 0;
        }
        bytes += done;
        n -= (size_t)done;
    }
    return close(fd) == 0;
}

static void* work(void* unused) {
    (void)unused;
    struct libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    struct Buffer b = {NULL, 0};
    if (!d) {
        atomic_fetch_add(&failures, 1);
        return NULL;
    }
    for (;;) {
        const size_t k = atomic_fetch_add(&nextEntry, 1);
        if (k >= entryCount) break;
        const struct Entry* e = &entries[k];
        const uint8_t* in = package + e->offset;
        const size_t n = (size_t)e->length;
        const uint8_t* out = in;
        size_t outSize = n;
        if (n >= 18 && in[0] == 0x1f && in[1] == 0x8b) {
            const size_t told = (size_t)in[n - 4] | (size_t)in[n - 3] << 8 |
                                (size_t)in[n - 2] << 16 | (size_t)in[n - 1] << 24;
            size_t actual = 0;
            if (told <= kLargestTold && reserve(&b, told ? told : 1) &&
                libdeflate_gzip_decompress(d, in, n, b.bytes, told, &actual) ==
                    LIBDEFLATE_SUCCESS) {
                out = b.bytes;
                outSize = actual;
            } else {
                const long long inflated = inflateWithZlib(in, n, &b);
                if (inflated >= 0) {
                    out = b.bytes;
                    outSize = (size_t)inflated;
                }
            }
        }
        if (!writeFile(e->name, out, outSize)) atomic_fetch_add(&failures, 1);
    }
    free(b.bytes);
    libdeflate_free_decompressor(d);
    return NULL;
}

/* Reads the entry lines of `pakscope-cli list` from standard input. */
static int readList(void) {
    size_t capacity = 0;
    char* line = NULL;
    size_t lineSize = 0;
    ssize_t got;
    while ((got = getline(&line, &lineSize, stdin)) > 0) {
        if (line[got - 1] == '\n') line[got - 1] = '\0';
        char* fields[5];
        int count = 0;
        for (char* p = line; count < 5; ++count) {
            fields[count] = p;
            p = strchr(p, '\t');
            if (!p) {
                ++count;
                break;
            }
            *p++ = '\0';
        }
        if (count != 5 || fields[2][0] != '$' || fields[3][0] != '$') continue;
        const uint64_t offset = strtoull(fields[2] + 1, NULL, 16);
        const uint64_t length = strtoull(fields[3] + 1, NULL, 16);
        if (offset > packageSize || length > packageSize - offset) {
            fprintf(stderr, "floor_extract: entry %s lies outside the package\n", fields[1]);
            return 0;
        }
        if (entryCount == capacity) {
            capacity = capacity ? capacity * 2 : 1024;
            struct Entry* grown = realloc(entries, capacity * sizeof *entries);
            if (!grown) return 0;
            entries = grown;
        }
        entries[entryCount].offset = offset;
        entries[entryCount].length = length;
        entries[entryCount].name = strdup(fields[1]);
        if (!entries[entryCount].name) return 0;
        ++entryCount;
    }
    free(line);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: floor_extract PACKAGE DIR < LIST\n");
        return 2;
    }
    outDir = argv[2];
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        fprintf(stderr, "floor_extract: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    packageSize = (uint64_t)st.st_size;
    if (packageSize > 0) {
        void* map = mmap(NULL, (size_t)packageSize, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            fprintf(stderr, "floor_extract: cannot map %s: %s\n", argv[1], strerror(errno));
            return 1;
        }
        package = map;
    }
    if (!readList()) return 1;

    pthread_t threads[kThreads];
    int started = 0;
    for (; started < kThreads; ++started)
        if (pthread_create(&threads[started], NULL, work, NULL) != 0) break;
    if (started == 0) work(NULL);
    for (int t = 0; t < started; ++t) pthread_join(threads[t], NULL);
    return atomic_load(&failures) ? 1 : 0;
}
