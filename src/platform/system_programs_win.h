// The full path of a program that ships with Windows. The engine never starts a program by
// bare name: the search would try the current folder (the temporary folder during an
// installation) before the system's own.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// `fileName` in the system folder whose programs match the product's files: the native one
// for a 64-bit product (started with redirection off), and on 64-bit Windows the 32-bit
// system folder for a 32-bit product, whose DLLs the native 64-bit program could not load.
std::u16string systemProgramPath(std::u16string_view fileName, bool product64Bit);

}  // namespace tessaron
