// A ByteSource over a file on the build machine, for reading installers and product files
// with the same portable readers the engine uses.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "format/byte_source.h"

namespace tessaron::builder {

class HostFileSource : public ByteSource {
 public:
  // Nothing when the file cannot be opened.
  static std::unique_ptr<HostFileSource> open(const std::filesystem::path& path);

  bool readAt(uint64_t offset, void* destination, size_t length) override;
  uint64_t size() const override { return size_; }

 private:
  HostFileSource() = default;
  std::ifstream stream_;
  uint64_t size_ = 0;
};

}  // namespace tessaron::builder
