#pragma once
// The GBK converters of this folder: glibc iconv between code page 936 and UTF-8, one per
// direction and thread (iconv_open is costly next to a short name).

#include <array>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <string_view>

namespace pakscope::text {

class GbkConverter {
public:
    GbkConverter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~GbkConverter() {
        if (ok()) ::iconv_close(m_cd);
    }
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;
    [[nodiscard]] bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of `in` as it can, appending to out, up to the first byte sequence that
    // does not convert; returns the bytes taken.
    std::size_t convert(std::string_view in, std::string& out) {
        if (!ok()) return 0;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::array<char, 4096> buf{};
        while (srcLeft > 0) {
            char* dst = buf.data();
            std::size_t dstLeft = buf.size();
            const std::size_t r = ::iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buf.data(), std::size_t(dst - buf.data()));
            if (r == std::size_t(-1) && errno != E2BIG) break;
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t m_cd;
};

// GBK to UTF-8, and UTF-8 to GBK, for the calling thread.
inline GbkConverter& GbkReader() {
    thread_local GbkConverter conv("UTF-8", "CP936");
    return conv;
}
inline GbkConverter& GbkWriter() {
    thread_local GbkConverter conv("CP936", "UTF-8");
    return conv;
}

}  // namespace pakscope::text
