/*
 * Gives tests a scratch directory that cleans up after itself, and reads and writes whole files as
 * bytes, throwing when a file cannot be opened.
 */
#include "support/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace classifier::testing_support {

TemporaryDirectory::TemporaryDirectory() {
  // mkdtemp replaces the X's in place with a unique ending, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "pso-classifier-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // A test may have taken away write permission, without which the entries could not be removed.
  // Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  // An empty file sets the fail bit of contents, but str() still returns the empty text.
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace classifier::testing_support
