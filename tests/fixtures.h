#pragma once
// Lays out small packages byte by byte for tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline void putWord(Bytes& b, std::size_t pos, std::uint32_t v) {
    if (b.size() < pos + 4) b.resize(pos + 4, 0);
    for (int i = 0; i < 4; ++i) b[pos + i] = std::uint8_t(v >> (8 * i));
}
inline void appendWord(Bytes& b, std::uint32_t v) { putWord(b, b.size(), v); }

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
    for (const auto& e : entries) indexBytes += std::uint32_t(e.name.size() + 1 + 16);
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

// Named pipes: a reader that opens one blocks until a writer comes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace fixtures {

inline bool makeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs work on its own thread. When it has not returned within a generous bound it is taken to
// be stuck opening the pipe: a writer comes and goes (which lets that open return and the read
// see the end), and the answer is false.
template <class Work>
bool returnsWithoutAWriter(const std::filesystem::path& fifo, Work work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    done.get();
    return false;
}

}  // namespace fixtures
