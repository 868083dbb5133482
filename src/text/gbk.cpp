#include "gbk.h"

#include "hex.h"

#include <cerrno>
#include <iconv.h>

namespace pakscope::text {
namespace {

// One converter per direction and thread; iconv_open is costly compared to a short name.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    [[nodiscard]] bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Converts as much as possible; returns the number of input bytes consumed before a stop.
std::size_t convert(iconv_t cd, std::string_view in, std::string& out) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, std::size_t(dst - buf));
        if (r == std::size_t(-1) && errno != E2BIG) break;
    }
    return in.size() - srcLeft;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter conv("UTF-8", "CP936");
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    while (!gbk.empty()) {
        std::size_t used = conv.ok() ? convert(conv.handle(), gbk, out) : 0;
        gbk.remove_prefix(used);
        if (gbk.empty()) break;
        const auto b = static_cast<unsigned char>(gbk.front());
        if (b < 0x80 && !conv.ok()) {
            out.push_back(char(b));
        } else {
            AppendByteEscape(out, b);
        }
        gbk.remove_prefix(1);
    }
    return out;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    thread_local Converter conv("CP936", "UTF-8");
    if (!conv.ok()) return std::nullopt;
    std::string out;
    if (convert(conv.handle(), utf8, out) != utf8.size()) return std::nullopt;
    return out;
}

bool ConvertsCleanly(std::string_view gbk) {
    const auto back = Utf8ToGbk(GbkToUtf8(gbk));
    return back && *back == gbk;
}

std::size_t GbkCutPoint(std::string_view gbk, std::size_t limit) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t width = GbkCharWidth(gbk, i);
        if (i + width > limit) break;
        i += width;
    }
    return i;
}

}  // namespace pakscope::text
