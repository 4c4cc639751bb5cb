# The engine library: every subsystem folder under src/ except the program
# entry point and the platform backends. Backends (src/*/backend_sdl*,
# src/*/backend_gl*) are separate targets so that only they see SDL and GL
# headers; the check below fails the configure step if engine code includes them.
file(GLOB_RECURSE CORVANE_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER CORVANE_ENGINE_SOURCES EXCLUDE REGEX "/src/app/main\\.cpp$")
list(FILTER CORVANE_ENGINE_SOURCES EXCLUDE REGEX "/src/tools/")
list(FILTER CORVANE_ENGINE_SOURCES EXCLUDE REGEX "/backend_(sdl|gl)[^/]*/")

foreach(src ${CORVANE_ENGINE_SOURCES})
  file(STRINGS ${src} bad_includes REGEX "#include[ \t]*[<\"](SDL|epoxy/|GL/)")
  if(bad_includes)
    message(FATAL_ERROR "${src} includes a platform header; only backend targets may: ${bad_includes}")
  endif()
endforeach()

add_library(corvane_engine STATIC ${CORVANE_ENGINE_SOURCES})
target_include_directories(corvane_engine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(corvane_engine PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(corvane_engine PUBLIC PkgConfig::LUA Threads::Threads)
# Image decoding and PNG writing (graphics loaders, screenshots).
pkg_check_modules(CORVANE_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
target_link_libraries(corvane_engine PUBLIC PkgConfig::CORVANE_IMAGE_LIBS)
if(Iconv_FOUND AND NOT Iconv_IS_BUILT_IN)
  target_link_libraries(corvane_engine PUBLIC Iconv::Iconv)
endif()
string(TIMESTAMP CORVANE_BUILD_STAMP "%Y-%m-%d %H:%M:%S" UTC)
