# The scene sets (productions) the program knows: the numbers of the configuration table in
# src/brumsystem.cpp (a test keeps the two lists equal).
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(BRV_KNOWN_SCENE_SETS 0 3 4 5 6 7 8 9 10 11 12)

# Stops the configuration when the value is not a known scene set, naming the known ones.
function(brv_check_scene_set value)
  if(NOT "${value}" IN_LIST BRV_KNOWN_SCENE_SETS)
    list(JOIN BRV_KNOWN_SCENE_SETS ", " known)
    message(FATAL_ERROR "BRV_SCENE_SET \"${value}\" is not a known scene set.\nKnown scene sets: ${known}")
  endif()
endfunction()

# As a script (cmake -DBRV_SCENE_SET=<n> -P cmake/SceneSets.cmake) it checks that one value.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  brv_check_scene_set("${BRV_SCENE_SET}")
endif()
