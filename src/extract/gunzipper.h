#pragma once
// The engine's decompression, kept ready for many small streams in a row: one worker inflates
// thousands of entries through the same buffers and zlib state, instead of setting up (and
// clearing) half a megabyte for each. It judges a stream exactly as GunzipStream does.

#include "gzipbridge/engine.h"

#include <cstdint>
#include <memory>

namespace pakscope::extract {

class Gunzipper {
public:
    Gunzipper();
    ~Gunzipper();
    Gunzipper(const Gunzipper&) = delete;
    Gunzipper& operator=(const Gunzipper&) = delete;

    [[nodiscard]] StreamResult run(const StreamReader& reader, const StreamWriter& writer);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace pakscope::extract
