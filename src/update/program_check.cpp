/*
 * Compares the ELF header of a package with that of the running program, to tell whether the
 * package is a program for this kind of machine. Both headers go through elf_id, which reads
 * multi-byte fields in the file's own byte order, so headers of either order can be compared. Only
 * header fields are looked at, not the code behind them.
 */
#include "update/program_check.h"

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace vm {

namespace {

struct ElfId {
  unsigned char cls = 0, data = 0;
  std::uint16_t type = 0, machine = 0;
};

// The identity of an ELF header, or nothing when `bytes` does not start with a whole one. e_type and
// e_machine sit at the same offsets in both classes.
std::optional<ElfId> elf_id(std::string_view bytes) {
  // The size test comes first, since the identification bytes are indexed below.
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  ElfId id;
  id.cls = static_cast<unsigned char>(bytes[EI_CLASS]);
  id.data = static_cast<unsigned char>(bytes[EI_DATA]);
  // An unknown class is measured as 32-bit here, but the next test refuses it anyway.
  const std::size_t whole = id.cls == ELFCLASS64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
  if ((id.cls != ELFCLASS32 && id.cls != ELFCLASS64) || (id.data != ELFDATA2LSB && id.data != ELFDATA2MSB) ||
      bytes.size() < whole || static_cast<unsigned char>(bytes[EI_VERSION]) != EV_CURRENT)
    return std::nullopt;
  // Joins two bytes by hand, free of this machine's own order and alignment: 3E 00 in a
  // little-endian file and 00 3E in a big-endian one both give 0x3E.
  const auto half = [&](std::size_t at) {
    const auto b0 = static_cast<std::uint8_t>(bytes[at]), b1 = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::uint16_t>(id.data == ELFDATA2LSB ? b0 | (b1 << 8) : (b0 << 8) | b1);
  };
  id.type = half(offsetof(Elf64_Ehdr, e_type));
  id.machine = half(offsetof(Elf64_Ehdr, e_machine));
  return id;
}

}  // namespace

const std::string& running_program_header() {
  static const std::string header = [] {
    std::string h(sizeof(Elf64_Ehdr), '\0');
    std::ifstream in("/proc/self/exe", std::ios::binary);
    in.read(h.data(), static_cast<std::streamsize>(h.size()));
    // A short read sets the fail state, and then only the bytes that arrived are kept; a failed
    // open leaves none.
    h.resize(in ? h.size() : static_cast<std::size_t>(in.gcount()));
    return h;
  }();
  return header;
}

std::optional<std::string> check_program(std::string_view package, std::string_view running) {
  const auto here = elf_id(running);
  if (!here) return std::string("Could not install the update: the running program could not be read");
  const auto pkg = elf_id(package);
  // Position-independent executables carry ET_DYN, so both types pass.
  if (!pkg || (pkg->type != ET_EXEC && pkg->type != ET_DYN))
    return std::string("The update package is not a program");
  if (pkg->cls != here->cls || pkg->data != here->data || pkg->machine != here->machine)
    return std::string("The update package is a program for another kind of computer");
  return std::nullopt;
}

}  // namespace vm
