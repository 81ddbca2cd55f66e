/*
 * Builds the uninstaller image by replacing the engine's icon resources with those of an icon
 * file. It parses the icon file, reads the engine's resource list, and sets one icon resource per
 * image plus icon group 1. It then writes the list back into a copy of the image; a failure at any
 * step becomes a failed Result whose text names the step.
 */
#include "uninstaller_image.h"

#include <optional>
#include <string>
#include <variant>

#include "engine/icon_resources.h"
#include "format/pe_resources.h"

namespace tessaron::builder {

Result<std::vector<uint8_t>> prepareUninstallerImage(const std::vector<uint8_t>& engineImage,
                                                     const std::vector<uint8_t>& iconFile) {
  // With no icon file, the engine bytes are returned as they are.
  if (iconFile.empty()) return engineImage;
  std::optional<IconResources> icons = parseIconFile(iconFile);
  if (!icons) return failure("the uninstaller icon is not an icon file");
  auto read = readPeResources(engineImage);
  if (auto* problem = std::get_if<std::string>(&read)) return failure("the engine's resources: " + *problem);
  std::vector<ResourceItem> items = std::move(std::get<std::vector<ResourceItem>>(read));
  // Icon ids start at 1, so image i gets id i+1, matching the image count handed to
  // iconGroupResource.
  for (size_t i = 0; i < icons->images.size(); ++i) {
    setResource(items, ResourceItem{ResourceName{kResourceTypeIcon, {}}, ResourceName{uint32_t(i + 1), {}},
                                    kUninstallerIconLanguage, 0, icons->images[i]});
  }
  setResource(items, ResourceItem{ResourceName{kResourceTypeIconGroup, {}}, ResourceName{1, {}},
                                  kUninstallerIconLanguage, 0, iconGroupResource(*icons, icons->images.size())});
  auto image = withPeResources(engineImage, items);
  if (auto* problem = std::get_if<std::string>(&image)) return failure("the uninstaller: " + *problem);
  return std::move(std::get<std::vector<uint8_t>>(image));
}

}  // namespace tessaron::builder
