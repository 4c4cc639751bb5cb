# Platform backends: the only code that sees SDL (and later GL) headers.
# Each backend folder (src/<subsystem>/backend_sdl*/) is globbed into one
# static library that the program links; the engine library never does.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

file(GLOB_RECURSE CORVANE_BACKEND_SDL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*/backend_sdl/*.cpp)
add_library(corvane_backend_sdl STATIC ${CORVANE_BACKEND_SDL_SOURCES})
target_link_libraries(corvane_backend_sdl PUBLIC corvane_engine PkgConfig::SDL2)
target_compile_options(corvane_backend_sdl PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(corvane PRIVATE corvane_backend_sdl)

# The window tests drive the SDL backend through its SDL-free headers. The
# test target is defined later, in tests/, so the link is attached once the
# whole tree has been read.
function(corvane_attach_backends_to_tests)
  if(NOT TARGET corvane_tests)
    return()
  endif()
  target_link_libraries(corvane_tests PRIVATE corvane_backend_sdl)
  target_compile_definitions(corvane_tests PRIVATE CORVANE_HAVE_SDL_BACKEND=1)
endfunction()
cmake_language(DEFER CALL corvane_attach_backends_to_tests)
