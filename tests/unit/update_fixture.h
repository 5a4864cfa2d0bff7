#pragma once
// Shared pieces of the updater tests: a private temporary directory, whole-file helpers, Base64, and
// signatures made by the minisign tool with the test-only key pairs in tests/fixtures/update.

#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vm::test {

namespace fs = std::filesystem;

inline const fs::path kUpdateKeys = fs::path(VM_FIXTURES) / "update";

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void put(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What an install killed after naming its file leaves in `dir`: the new program under the temporary
// prefix and its own inode number. Answers the name.
inline std::string leave_update_leftover(const fs::path& dir, const std::string& bytes) {
  const fs::path made = dir / "being-installed";
  put(made, bytes);
  struct stat st {};
  ::stat(made.c_str(), &st);
  const std::string name = ".velmora-update-" + std::to_string(st.st_ino);
  fs::rename(made, dir / name);
  return name;
}

inline std::string to_base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// A package that passes for a program of this machine: the ELF header of the running test program,
// then `tag` so that packages differ.
inline std::string program(const std::string& tag) {
  return slurp("/proc/self/exe").substr(0, 64) + tag;
}

// The configured form of a test public key: Base64 of the whole .pub file.
inline std::string key_config(const std::string& name) {
  return to_base64(slurp(kUpdateKeys / (name + ".pub")));
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vm-update-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Signs `file` with the named test key by running minisign; the .minisig text ("" when it failed).
// `legacy` makes the old whole-file form.
inline std::string minisign_sign(const fs::path& file, const std::string& key, const std::string& comment,
                                 bool legacy = false) {
  const fs::path sig = file.string() + ".minisig";
  const std::string cmd = "minisign -S -q" + std::string(legacy ? " -l" : "") + " -s '" +
                          (kUpdateKeys / (key + ".key")).string() + "' -m '" + file.string() + "' -x '" +
                          sig.string() + "' -t '" + comment + "' </dev/null >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return "";
  return slurp(sig);
}

// What minisign itself says of `sig` for `file` under the named key: true when it verifies.
inline bool minisign_accepts(const fs::path& file, const std::string& sig, const std::string& key) {
  const fs::path sig_path = file.string() + ".check.minisig";
  put(sig_path, sig);
  const std::string cmd = "minisign -V -q -p '" + (kUpdateKeys / (key + ".pub")).string() + "' -m '" +
                          file.string() + "' -x '" + sig_path.string() + "' </dev/null >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace vm::test
