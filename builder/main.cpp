// tessaron-build: turns a project file and the product's files into one Setup.exe.
#include <cstdio>
#include <cstring>

#include "builder_version.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("tessaron-build %s\n", tessaron::builder::kBuilderVersion);
    return 0;
  }
  std::fprintf(stderr, "usage: tessaron-build --version\n");
  return 2;
}
