/*
 * Opens a file once in binary mode, records its length, and serves bounded reads from that stream.
 */
#include "host_file_source.h"

namespace tessaron::builder {

std::unique_ptr<HostFileSource> HostFileSource::open(const std::filesystem::path& path) {
  std::unique_ptr<HostFileSource> source(new HostFileSource);
  source->stream_.open(path, std::ios::binary);
  if (!source->stream_) return nullptr;
  source->stream_.seekg(0, std::ios::end);
  std::streamoff end = source->stream_.tellg();
  if (end < 0) return nullptr;
  source->size_ = static_cast<uint64_t>(end);
  return source;
}

bool HostFileSource::readAt(uint64_t offset, void* destination, size_t length) {
  // Comparing against size_ - offset keeps offset + length from overflowing, and reads past the
  // recorded size fail instead of coming back short.
  if (offset > size_ || length > size_ - offset) return false;
  if (length == 0) return true;
  // clear() resets the eof or fail state left by an earlier read, so that the seek takes effect.
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset));
  stream_.read(static_cast<char*>(destination), static_cast<std::streamsize>(length));
  return stream_.gcount() == static_cast<std::streamsize>(length);
}

}  // namespace tessaron::builder
