# Warnings, sanitizers and source paths shared by every target of the project.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)

# Fatal-error captions show the source path as the build records it: relative to the project root.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(BRV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A faster linker when the machine has one (scripts/install-deps.sh installs lld): every test program
# links the engine's libraries, and with the sanitizers the default linker spends minutes on them.
include(CheckLinkerFlag)
foreach(linker mold lld)
  string(TOUPPER ${linker} linker_upper)
  check_linker_flag(CXX -fuse-ld=${linker} BRV_LINKER_${linker_upper})
  if(BRV_LINKER_${linker_upper})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()
