# liblzma for the engine: Debian's xz-utils source (fetched by scripts/bootstrap.sh into
# the build tree's cache) cross-built as a static library with its own CMake build.
include(ExternalProject)

set(TESSARON_XZ_SOURCE "${TESSARON_CACHE_DIR}/xz-src/src" CACHE PATH "xz-utils source tree")
if(NOT EXISTS "${TESSARON_XZ_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "No xz-utils source at ${TESSARON_XZ_SOURCE}; run scripts/bootstrap.sh first")
endif()

set(_xz_prefix "${CMAKE_BINARY_DIR}/liblzma-i686")
# Each function and table in a section of its own, so that the engine's link keeps only what
# its decoding reaches (the tests' encoder stays available in the library). The engine reads
# only the LZMA2 chunks the builder writes: the branch-converter and delta decoders are left
# out of the decoder's filter table, so a chunk naming one is refused like any damaged chunk.
# No unwind tables: no exception passes through liblzma's C code.
set(_xz_c_flags "-ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables")
foreach(_filter ARM ARMTHUMB ARM64 DELTA IA64 POWERPC SPARC X86)
  string(APPEND _xz_c_flags " -UHAVE_DECODER_${_filter}")
endforeach()
ExternalProject_Add(liblzma_cross
  SOURCE_DIR "${TESSARON_XZ_SOURCE}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/liblzma-build"
  INSTALL_DIR "${_xz_prefix}"
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=${_xz_c_flags}"
    -DBUILD_SHARED_LIBS=OFF
    -DBUILD_TESTING=OFF
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target liblzma
  INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR> --component liblzma_Development
  BUILD_BYPRODUCTS "${_xz_prefix}/lib/liblzma.a"
  UPDATE_COMMAND ""
)
file(MAKE_DIRECTORY "${_xz_prefix}/include")
add_library(lzma_static STATIC IMPORTED GLOBAL)
set_target_properties(lzma_static PROPERTIES
  IMPORTED_LOCATION "${_xz_prefix}/lib/liblzma.a"
  INTERFACE_INCLUDE_DIRECTORIES "${_xz_prefix}/include"
  INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)
add_dependencies(lzma_static liblzma_cross)
add_library(LibLZMA::LibLZMA ALIAS lzma_static)
