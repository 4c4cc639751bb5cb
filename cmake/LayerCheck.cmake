# Fails when a file under src/ includes a header of a folder above its own
# in CORVANE_LAYERS, or when code outside src/backends/ includes a platform
# header. Runs at configure time, and as a script for its own test:
#   cmake -DCORVANE_CHECK_ROOT=<dir with src/> -P cmake/LayerCheck.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

function(corvane_check_layers root)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB_RECURSE files RELATIVE ${root}/src ${root}/src/*.h ${root}/src/*.cpp)
  set(errors "")
  foreach(rel ${files})
    string(REGEX MATCH "^[^/]+" folder "${rel}")
    list(FIND CORVANE_LAYERS "${folder}" rank)
    if(rank EQUAL -1)
      continue()  # tools and other programs sit outside the layers
    endif()
    file(STRINGS ${root}/src/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${line}")
      if(line MATCHES "include[ \t]*\"" AND target MATCHES "^([^/]+)/")
        list(FIND CORVANE_LAYERS "${CMAKE_MATCH_1}" target_rank)
        if(target_rank GREATER rank)
          string(APPEND errors "  src/${rel} includes ${target}: ${CMAKE_MATCH_1}/ lies above ${folder}/\n")
        endif()
      endif()
      if(NOT folder STREQUAL "backends" AND target MATCHES "${CORVANE_PLATFORM_HEADER_REGEX}")
        string(APPEND errors "  src/${rel} includes the platform header ${target}: only src/backends/ may\n")
      endif()
    endforeach()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Includes that break the folder order (${CORVANE_LAYERS}):\n${errors}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED CORVANE_CHECK_ROOT)
  corvane_check_layers(${CORVANE_CHECK_ROOT})
endif()
