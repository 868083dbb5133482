#pragma once
// Where the builder's diagnostic lines go: the debug viewer in the program, a list in tests.

#include <cstdint>
#include <string>
#include <string_view>

namespace pakscope {
class iDebug;
}

namespace pakscope::builder {

class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    virtual void DebugPrint(std::string_view text) = 0;
    virtual void DebugPrintValue(std::string_view text, std::int32_t value, int widthCode) = 0;
    virtual void DebugHexDump(const void* data, std::uint32_t base, std::int32_t count) = 0;
};

// The viewer reads every line as GBK. The builder's own texts and loose-file paths are UTF-8:
// this turns them into GBK, a character that has no GBK form (or a byte that is no UTF-8)
// into \xNN for each of its bytes. Entry names from packages are GBK already and go as they are.
[[nodiscard]] std::string DebugText(std::string_view utf8);

// Sends every line to the debug viewer through the debug channel.
class DebugChannelDiagnostics final : public Diagnostics {
public:
    explicit DebugChannelDiagnostics(iDebug& channel) : m_channel(channel) {}
    void DebugPrint(std::string_view text) override;
    void DebugPrintValue(std::string_view text, std::int32_t value, int widthCode) override;
    void DebugHexDump(const void* data, std::uint32_t base, std::int32_t count) override;

private:
    iDebug& m_channel;
};

}  // namespace pakscope::builder
