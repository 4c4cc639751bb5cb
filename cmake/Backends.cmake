# Platform backends: the only code that sees SDL and GL headers. Each backend
# folder (src/<subsystem>/backend_sdl*/, src/<subsystem>/backend_gl*/) is
# globbed into one static library that the program links; the engine
# library never does.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# OpenGL 3.3 core through libepoxy; the window system hands it a context
# through IGlContext, so this library needs no SDL.
file(GLOB_RECURSE CORVANE_BACKEND_GL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*/backend_gl/*.cpp)
add_library(corvane_backend_gl STATIC ${CORVANE_BACKEND_GL_SOURCES})
target_link_libraries(corvane_backend_gl PUBLIC corvane_engine PkgConfig::EPOXY)
target_compile_options(corvane_backend_gl PRIVATE ${CORVANE_WARNINGS})

file(GLOB_RECURSE CORVANE_BACKEND_SDL_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*/backend_sdl/*.cpp)
add_library(corvane_backend_sdl STATIC ${CORVANE_BACKEND_SDL_SOURCES})
# The SDL platform creates the OpenGL device for its windows.
target_link_libraries(corvane_backend_sdl PUBLIC corvane_engine corvane_backend_gl PkgConfig::SDL2)
target_compile_options(corvane_backend_sdl PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(corvane PRIVATE corvane_backend_sdl corvane_backend_gl)

# The window and renderer tests drive the backends through their SDL-free
# headers; the GL benchmark draws through them too. The test and benchmark
# targets are defined later, so the links are attached once the whole tree
# has been read.
function(corvane_attach_backends_to_tests)
  foreach(consumer corvane_tests corvane_bench)
    if(TARGET ${consumer})
      target_link_libraries(${consumer} PRIVATE corvane_backend_sdl corvane_backend_gl)
      target_compile_definitions(${consumer} PRIVATE CORVANE_HAVE_SDL_BACKEND=1 CORVANE_HAVE_GL_BACKEND=1)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL corvane_attach_backends_to_tests)
