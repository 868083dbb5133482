#pragma once
// The texts under which a package is shown: status panels and grid cells.

#include "catalogue.h"
#include "format.h"

#include <cstdint>
#include <string>

namespace pakscope {

// "$" and the value in upper-case hexadecimal, at least 6 digits.
[[nodiscard]] std::string DollarHex(std::uint32_t value);
// The word as a signed 32-bit decimal number.
[[nodiscard]] std::string SignedDecimal(std::uint32_t value);

[[nodiscard]] std::string FileSizeText(const PackageHeader& h);    // panel 0
[[nodiscard]] std::string HeaderSizeText(const PackageHeader& h);  // panel 1
[[nodiscard]] std::string ContentText(std::size_t count);          // panel 2
[[nodiscard]] std::string InfoOffsetText(const PackageHeader& h);  // panel 5

}  // namespace pakscope
