/*
 * Turns an EngineSearch into one existing engine path, or into a failure that names the source
 * that was used or the paths that were looked at.
 */
#include "engine_locator.h"

#include <system_error>

namespace tessaron::builder {
namespace fs = std::filesystem;

Result<fs::path> locateEngine(const EngineSearch& search) {
  // Filesystem errors go into `error` instead of being thrown, and is_regular_file then returns
  // false, so an unreadable path counts as absent.
  std::error_code error;
  if (search.option) {
    if (fs::is_regular_file(*search.option, error)) return *search.option;
    return failure("engine not found: " + search.option->string() + " (given with --engine)");
  }
  // An empty variable counts as unset and falls through to the builder folder.
  if (search.environment && !search.environment->empty()) {
    fs::path fromVariable(*search.environment);
    if (fs::is_regular_file(fromVariable, error)) return fromVariable;
    return failure("engine not found: " + fromVariable.string() + " (given in " + kEngineVariable + ")");
  }
  std::string tried;
  if (search.builderFolder) {
    for (const fs::path& candidate :
         {*search.builderFolder / kEngineFileName,
          *search.builderFolder / ".." / ".." / "win" / "bin" / kEngineFileName}) {
      // Normalising collapses the ".." steps, so both the check and the failure text use the
      // resolved path.
      fs::path normal = candidate.lexically_normal();
      if (fs::is_regular_file(normal, error)) return normal;
      tried += (tried.empty() ? "" : ", ") + normal.string();
    }
  }
  return failure("engine not found; give it with --engine or " + std::string(kEngineVariable) +
                 (tried.empty() ? std::string() : " (looked for " + tried + ")"));
}

}  // namespace tessaron::builder
