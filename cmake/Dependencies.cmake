# Every third-party library comes from Debian packages (scripts/install-deps.sh) and is found here.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SDL2 REQUIRED)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)

# Header-only libraries.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(brv_stb INTERFACE)
target_include_directories(brv_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h PATH_SUFFIXES tinygltf REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
add_library(brv_tinygltf INTERFACE)
target_include_directories(brv_tinygltf SYSTEM INTERFACE ${TINYGLTF_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR})

if(BRV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BRV_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
