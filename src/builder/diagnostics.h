#pragma once
// Where the builder's diagnostic lines go: the debug viewer in the program, a list in tests.

#include <cstdint>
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
