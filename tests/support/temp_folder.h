/*
 * Gives one test a folder of its own under the system temporary directory. The constructor makes
 * it with mkdtemp, and the destructor removes it with everything in it. Copying is deleted so that
 * two objects never remove the same folder. Write, Read, Exists and operator/ all resolve names
 * relative to that folder.
 */
#pragma once
// A temporary folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace corvane::testing {

class CTempFolder {
 public:
  CTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern's own buffer; on failure it returns null and path
    // keeps the pattern unchanged.
    char* made = mkdtemp(pattern.data());
    path = made ? made : pattern;
  }
  ~CTempFolder() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::filesystem::remove_all(path, ignored);
  }
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;

  const std::string& Path() const { return path; }
  std::string operator/(std::string_view name) const { return path + "/" + std::string(name); }

  // Writes bytes to a file below the folder, creating folders on the way.
  void Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path file = std::filesystem::path(path) / std::string(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(std::filesystem::path(path) / std::string(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(std::filesystem::path(path) / std::string(name)); }

 private:
  std::string path;
};

}  // namespace corvane::testing
