// The product's file associations: extension, ProgId, icon and verbs under the classes
// root, each overwritten default value kept in the product's backup value, and one record
// line per association and verb for the uninstaller.
#pragma once

namespace tessaron {

void installAssociations();

}  // namespace tessaron
