#pragma once

namespace tessaron::builder {

// The engine version whose data block this builder writes.
inline constexpr char kBuilderVersion[] = "39.0.1";

}  // namespace tessaron::builder
