// Fixtures for the builder's tests: a small but valid engine image, version resources, and
// scratch folders that clean up after themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tessaron::builder::testing {

// A 32-bit PE image with four sections (.text, .rdata, .data, .rsrc) that the installer
// writer accepts as an engine. With a non-empty `fileVersion`, .rsrc holds a version
// resource whose string table says so and whose fixed part says `fixedVersion`
// (four 16-bit numbers); `fixedOnly` leaves the string table out.
std::vector<uint8_t> engineImage(const std::u16string& fileVersion = u"",
                                 const uint16_t fixedVersion[4] = nullptr, bool fixedOnly = false);

// A fresh empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to path()/relative, creating folders; returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& content) const;
  std::filesystem::path write(const std::string& relative, const std::vector<uint8_t>& content) const;

 private:
  std::filesystem::path path_;
};

std::vector<uint8_t> readBytes(const std::filesystem::path& path);

// The repository's examples/hello folder.
std::filesystem::path helloExample();

}  // namespace tessaron::builder::testing
