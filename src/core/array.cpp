/*
 * Builds the text of Array's fatal out-of-range message, naming the element type through the C++
 * ABI demangler.
 */
#include "core/array.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "core/fatal.h"
#include "core/format_text.h"
#include "core/text.h"

namespace tessaron {

// The demangled buffer is malloc'd and freed through std::free; if demangling fails, the raw
// mangled name is used instead.
std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// maxIndex is size minus one, so an empty array reports -1.
std::u16string arrayIndexText(std::string_view elementTypeName, long long index, long long maxIndex) {
  return formatText(u"Vector<%s>[%d]\r\nmax_index = %d",
                    {cp1252ToUtf16(elementTypeName), index, maxIndex});
}

void fatalArrayIndex(const std::type_info& elementType, long long index, long long maxIndex) {
  fatalMessage(arrayIndexText(readableTypeName(elementType), index, maxIndex));
}

}  // namespace tessaron
