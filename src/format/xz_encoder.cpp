// The encoder lives in a file of its own: an engine links only what it reads, and the
// linker keeps every function of an object it pulls in (their unwind tables refer to them),
// so the encoder here would bring all of liblzma's encoders into every installer.
#include <lzma.h>

#include "format/xz_codec.h"

namespace tessaron {

std::optional<std::vector<uint8_t>> encodeXz(const uint8_t* data, size_t length, uint32_t preset) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, preset)) return std::nullopt;
  // A dictionary larger than the data buys nothing, but the decoder would still reserve
  // all of it: keep it to the data's size.
  if (options.dict_size > length) options.dict_size = length < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : uint32_t(length);
  lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::vector<uint8_t> output(lzma_stream_buffer_bound(length));
  size_t written = 0;
  static const uint8_t kNothing = 0;
  if (lzma_stream_buffer_encode(filters, LZMA_CHECK_CRC32, nullptr, length ? data : &kNothing, length,
                                output.data(), &written, output.size()) != LZMA_OK) {
    return std::nullopt;
  }
  output.resize(written);
  return output;
}

}  // namespace tessaron
