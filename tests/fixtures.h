#pragma once
// Lays out small packages byte by byte for tests.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

// The names in a folder, sorted: what a test compares to say what a run left there.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

using Bytes = std::vector<std::uint8_t>;

// A text's bytes, as an entry or a file holds them.
inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

inline void putWord(Bytes& b, std::size_t pos, std::uint32_t v) {
    if (b.size() < pos + 4) b.resize(pos + 4, 0);
    for (int i = 0; i < 4; ++i)
        b[pos + i] = std::uint8_t(v >> (8 * i));
}
inline void appendWord(Bytes& b, std::uint32_t v) {
    putWord(b, b.size(), v);
}

struct Entry {
    std::string name;  // stored bytes, no NUL
    Bytes data;
    std::uint32_t extra = 0;
};

enum class HeaderConvention { MinusEight, MinusFour, Zero };

// A package as a writer lays it out: header, zero info block, index, body.
inline Bytes makePackage(const std::vector<Entry>& entries,
                         HeaderConvention convention = HeaderConvention::MinusEight) {
    std::uint32_t indexBytes = 0;
    for (const auto& e : entries)
        indexBytes += std::uint32_t(e.name.size() + 1 + 16);
    Bytes out(240, 0);
    out[0] = 'M', out[1] = 'R', out[2] = 'P', out[3] = 'G';
    std::uint32_t record = 240 + indexBytes;
    for (const auto& e : entries) {
        const std::uint32_t l = std::uint32_t(e.name.size() + 1);
        appendWord(out, l);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        appendWord(out, record + l + 8);
        appendWord(out, std::uint32_t(e.data.size()));
        appendWord(out, e.extra);
        record += l + 8 + std::uint32_t(e.data.size());
    }
    for (const auto& e : entries) {
        const std::uint32_t l = std::uint32_t(e.name.size() + 1);
        appendWord(out, l);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(0);
        appendWord(out, std::uint32_t(e.data.size()));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    std::uint32_t headerSize = 0;
    if (convention == HeaderConvention::MinusEight) headerSize = 240 + indexBytes - 8;
    if (convention == HeaderConvention::MinusFour) headerSize = 240 + indexBytes - 4;
    putWord(out, 4, headerSize);
    putWord(out, 8, std::uint32_t(out.size()));
    putWord(out, 12, 240);
    return out;
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace fixtures

// ---- Named pipes --------------------------------------------------------------------------

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fixtures {

// A named pipe for tests of code that must refuse it. Code that opens it the blocking way would
// wait for a writer forever; a thread stands ready as that writer (its own open blocks until a
// reader comes, then it closes at once, so the reader sees an empty pipe), so such code fails
// its test instead of hanging it. Nothing here sleeps or polls. The pipe must outlive the
// object: remove its folder only after the object is gone.
class Fifo {
public:
    explicit Fifo(std::filesystem::path path) : m_path(std::move(path)) {
        m_ok = ::mkfifo(m_path.c_str(), 0600) == 0;
        if (!m_ok) return;
        m_writer = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
        });
    }
    ~Fifo() {
        if (!m_ok) return;
        m_stop = true;
        // A reader held open lets the writer's open return, however far its loop has got.
        const int reader = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (reader >= 0) ::close(reader);
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};

}  // namespace fixtures

// ---- Permission bits -----------------------------------------------------------------------

namespace fixtures {

// The umask for one test, put back when the test ends however it ends (it is the process's).
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

// A name's own permission bits (a link's, not its target's); 0 when it is not there.
inline mode_t permissionBits(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace fixtures

// ---- Gzip bombs ---------------------------------------------------------------------------

namespace fixtures {

// One gzip member repeated: a stream that inflates to `times` times the member's contents.
// A member of 64 MiB of zeros is some 64 KiB, so a stream of gigabytes costs a few megabytes.
inline Bytes repeatedMember(const Bytes& member, std::size_t times) {
    Bytes out;
    out.reserve(member.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        out.insert(out.end(), member.begin(), member.end());
    return out;
}

}  // namespace fixtures
