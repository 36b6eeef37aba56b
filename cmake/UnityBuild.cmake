# Unity builds: each target compiles its sources in batches, one translation unit per batch, so the
# headers every file includes (the standard library, GoogleTest, glm, fmt) are parsed once a batch
# instead of once a file. This roughly halves the cost of a fresh build. A developer who edits one
# file and wants only it rebuilt configures with -DCMAKE_UNITY_BUILD=OFF.
#
# Files of one target share a translation unit, so they must not define the same name at file
# scope, even inside anonymous namespaces or as static functions: name such helpers after their
# file or move them into shared code. Macros defined in one file are seen by the files after it.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

# A file that compiles a single-header library (it defines <NAME>_IMPLEMENTATION before including
# it) stays a translation unit of its own: in a batch the header may already have been included
# without the implementation, and the macro would leak into the files after it. Called once all
# modules are read, on every target below `dir`.
function(brv_keep_implementation_files_apart dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(c|cc|cpp)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      if(NOT EXISTS ${path})
        continue()
      endif()
      file(STRINGS ${path} implementation REGEX "^#define [A-Z0-9_]+_IMPLEMENTATION")
      if(implementation)
        set_source_files_properties(${path} DIRECTORY ${source_dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    brv_keep_implementation_files_apart(${subdir})
  endforeach()
endfunction()
