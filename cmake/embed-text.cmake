# Writes one text file into a C++ source as a function returning its bytes, at build time:
#   cmake -DIN=<file> -DOUT=<file.cpp> -DNS=<namespace> -DFN=<function> -DHEADER=<include> -P embed-text.cmake
# The function is declared in HEADER as `std::string_view FN();`.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"// Generated from ${IN}; do not edit.
#include \"${HEADER}\"

namespace ${NS} {
namespace {
const char kBytes[] = {
${bytes}0x00};
}  // namespace

std::string_view ${FN}() {
  return {kBytes, sizeof kBytes - 1};
}

}  // namespace ${NS}
")
file(RENAME "${OUT}.tmp" "${OUT}")
