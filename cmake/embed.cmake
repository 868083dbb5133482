# Writes the bytes of file IN as the C++ source OUT, which defines
# std::span<const std::uint8_t> pakscope::thumbnail::IconPng().
# Usage: cmake -DIN=file.png -DOUT=file.cpp -P embed.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.new"
  "// Made from ${IN} by cmake/embed.cmake; not to be edited.\n"
  "#include <cstdint>\n#include <span>\n\n"
  "namespace pakscope::thumbnail {\n\nnamespace {\nconstexpr std::uint8_t kIconPng[] = {\n"
  "${bytes}\n};\n}  // namespace\n\n"
  "std::span<const std::uint8_t> IconPng() {\n    return kIconPng;\n}\n\n"
  "}  // namespace pakscope::thumbnail\n")
file(RENAME "${OUT}.new" "${OUT}")
