// libFuzzer target: arbitrary bytes through the gzip engine's decompression with a cap, and a
// round trip of the same bytes through compression. Besides the sanitizers' findings, it
// checks the promises the engine makes to its callers.

#include "gzipbridge/engine.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace pakscope;

constexpr std::uint64_t kCap = 1u << 20;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // The cap holds whatever the stream claims, and a stopped run is only ever the cap's doing.
    const GunzipBuffer capped = GunzipToBuffer(bytes, kCap);
    check(capped.bytes.size() <= kCap);
    check(capped.capped == (capped.result.status == StreamStatus::Stopped));
    check(capped.result.bytesIn <= size);
    if (capped.result.ok()) check(capped.bytes.size() == capped.result.bytesOut);
    if (size < 2 || data[0] != 0x1F || data[1] != 0x8B) check(!capped.result.ok());

    // Whatever we compress comes back whole.
    const auto packed = GzipBytes(bytes);
    const GunzipBuffer back = GunzipToBuffer(packed, size + 1);
    check(back.result.ok() && !back.result.trailing && back.result.members == 1);
    check(back.bytes.size() == size &&
          std::equal(back.bytes.begin(), back.bytes.end(), bytes.begin()));
    return 0;
}
