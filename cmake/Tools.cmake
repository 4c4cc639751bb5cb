# Command-line tools shipped with the engine. src/tools/ is kept out of the
# engine library; each tool lists its own sources here.
file(GLOB CORVANE_PFS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/tools/pfs_*.cpp)
add_executable(corvane-pfs ${CORVANE_PFS_SOURCES})
target_link_libraries(corvane-pfs PRIVATE corvane_library)
target_compile_options(corvane-pfs PRIVATE ${CORVANE_WARNINGS})

# The archive tests drive the tool and decode real media through the archive
# layer (libpng, vorbisfile, FreeType). The test target is defined later, in
# tests/, so these links are attached once the whole tree has been read.
pkg_check_modules(CORVANE_PFS_MEDIA IMPORTED_TARGET libpng vorbisfile freetype2)
function(corvane_attach_pfs_to_tests)
  if(NOT TARGET corvane_tests)
    return()
  endif()
  add_dependencies(corvane_tests corvane-pfs)
  target_compile_definitions(corvane_tests PRIVATE CORVANE_PFS_TOOL="$<TARGET_FILE:corvane-pfs>")
  if(CORVANE_PFS_MEDIA_FOUND)
    target_link_libraries(corvane_tests PRIVATE PkgConfig::CORVANE_PFS_MEDIA)
    target_compile_definitions(corvane_tests PRIVATE CORVANE_PFS_MEDIA=1)
  endif()
endfunction()
cmake_language(DEFER CALL corvane_attach_pfs_to_tests)
