// libFuzzer target: reads arbitrary bytes as a package, then shows what it listed the way the
// programs do (names through the GBK conversion, entry bytes as hex dump lines). Besides the
// sanitizers' findings, it checks the promises the walk makes to its callers.

#include "hexdump/hexdump.h"
#include "package/loader.h"
#include "text/gbk.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

using namespace pakscope;

void check(bool ok) {
    if (!ok) std::abort();
}

// Dumps up to the first 64 bytes of a run and checks the line shapes.
void dumpStart(std::span<const std::uint8_t> bytes, std::uint32_t start) {
    const auto head = bytes.first(std::min<std::size_t>(bytes.size(), 64));
    std::string joined;
    std::size_t lines = 0;
    hexdump::HexDump(head, start, [&](std::string_view line) {
        check(line.size() > hexdump::kHexColumns && line.size() <= hexdump::kMaxLineChars);
        check(line[0] == '$' && line[23] == '-' && line[35] == '-' && line[47] == '-');
        joined.append(line);
        joined.push_back('\n');
        ++lines;
    });
    check(lines == hexdump::LineCount(head.size()));
    std::string text;
    check(hexdump::HexDumpText(head, start, [&](std::string_view chunk) {
        text.append(chunk);
        return true;
    }));
    check(text == joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    MemorySource source(input);
    const LoadedPackage pkg = ReadPackage(source);

    if (pkg.status != LoadStatus::Ok) {
        check(pkg.catalogue.count() == 0);
        return 0;
    }
    check(pkg.catalogue.count() <= kMaxEntries);
    check(pkg.namePool.cursor() <= kNamePoolBytes);
    if (pkg.indexLength > 0) check(pkg.header.InfoOffset + pkg.indexLength <= size);

    for (std::size_t k = 0; k < pkg.catalogue.count(); ++k) {
        const std::string_view name = pkg.name(k);
        check(name.size() <= kMaxNameBytes);
        // Every name can be shown, and what is shown can be typed back.
        const std::string shown = text::GbkToUtf8(name);
        check(shown.empty() == name.empty());
        check(text::Utf8ToGbk(shown).has_value());
        const std::size_t cut = text::GbkCutPoint(name, 11);
        check(cut <= 11 && cut <= name.size());

        // The entry's bytes as far as the input holds them, as the inspector reads them.
        const EntryRecord& e = pkg.catalogue.entries[k];
        if (e.Offset < size) {
            const std::size_t n = std::min<std::uint64_t>(e.Length, size - e.Offset);
            dumpStart(input.subspan(e.Offset, n), 0);
        }
    }
    dumpStart(input, 0xFFFFFFF0);  // addresses wrap past 2^32 without harm
    return 0;
}
