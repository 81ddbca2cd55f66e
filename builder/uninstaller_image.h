// The uninstaller as the builder prepares it for a signed installer: the engine the
// installer is made from, carrying the product's uninstaller icon when it has one. The
// engine writes these bytes unchanged at install time, so their signature stays valid.
#pragma once

#include <cstdint>
#include <vector>

#include "result.h"

namespace tessaron::builder {

// Resource language of the icons, as the engine's own icon replacement writes them.
constexpr uint32_t kUninstallerIconLanguage = 1033;

// The engine image with icon resources 1..n and icon group 1 taken from `iconFile` (when
// not empty), the engine's other resources kept. Fails when the icon file is not an icon
// or the engine's resources cannot be read.
Result<std::vector<uint8_t>> prepareUninstallerImage(const std::vector<uint8_t>& engineImage,
                                                     const std::vector<uint8_t>& iconFile);

}  // namespace tessaron::builder
