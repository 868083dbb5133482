#include "diagnostics.h"

#include "debugchannel/idebug.h"

namespace pakscope::builder {

void DebugChannelDiagnostics::DebugPrint(std::string_view text) { m_channel.DebugPrint(text); }

void DebugChannelDiagnostics::DebugPrintValue(std::string_view text, std::int32_t value,
                                              int widthCode) {
    m_channel.DebugPrintValue(text, value, widthCode);
}

void DebugChannelDiagnostics::DebugHexDump(const void* data, std::uint32_t base,
                                           std::int32_t count) {
    m_channel.DebugHexDump(data, base, count);
}

}  // namespace pakscope::builder
