// The product's option words in words: every option bit a project may set has a name here,
// so that a project file says "show-folder-page = true" instead of a bit number.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron::builder {

enum class OptionWord { First, Second, Header };

struct OptionName {
  const char* name;
  OptionWord word;
  uint32_t bit;
  bool defaultOn;
  const char* meaning;
};

// Every named option, grouped by word and in bit order within a word.
const std::vector<OptionName>& optionNames();

const OptionName* findOption(std::string_view name);

// The three words with every option at its default.
struct OptionWords {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t header = 0;

  uint32_t& word(OptionWord which);
  uint32_t word(OptionWord which) const;
  void set(const OptionName& option, bool on);
};
OptionWords defaultOptionWords();

// The first option word's bits the builder manages itself (compression, run state); a raw
// word given by a project has them replaced.
uint32_t builderManagedFirstBits();
// The header word's bits the builder manages itself (encipherment).
uint32_t builderManagedHeaderBits();

}  // namespace tessaron::builder
