#pragma once
// Whether a downloaded package can run here: an ELF executable of the running program's class (32 or
// 64 bit), byte order and machine. A validly signed file that is not such a program (a text file, an
// empty file, a program for another machine) must never replace the executable.

#include <optional>
#include <string>
#include <string_view>

namespace vm {

// The first bytes of the running program (/proc/self/exe), read once; empty when they cannot be read.
[[nodiscard]] const std::string& running_program_header();

// Nothing when `package` is an ELF executable (or position-independent executable) with the class,
// byte order and machine of the ELF header `running`; else the error text for the user.
[[nodiscard]] std::optional<std::string> check_program(std::string_view package, std::string_view running);

}  // namespace vm
