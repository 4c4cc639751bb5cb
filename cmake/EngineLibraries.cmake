# One static library per folder of the engine, corvane_<folder>, each
# linking the one below it in CORVANE_LAYERS. corvane_library is all of them:
# the program, the tools, the tests, the benchmarks and the fuzz targets
# link that.
include(${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)
corvane_check_layers(${CMAKE_SOURCE_DIR})

set(CORVANE_LAYER_TARGETS "")
set(below "")
foreach(folder ${CORVANE_LAYERS})
  if(folder STREQUAL "backends" OR folder STREQUAL "main")
    continue()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(corvane_${folder} STATIC ${sources})
  target_include_directories(corvane_${folder} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(corvane_${folder} PRIVATE ${CORVANE_WARNINGS})
  if(below)
    target_link_libraries(corvane_${folder} PUBLIC ${below})
  endif()
  list(APPEND CORVANE_LAYER_TARGETS corvane_${folder})
  set(below corvane_${folder})
endforeach()

# The host calls declared in base/os_calls.h (defined in Backends.cmake).
target_link_libraries(corvane_base PUBLIC corvane_backend_os_posix Threads::Threads)
if(Iconv_FOUND AND NOT Iconv_IS_BUILT_IN)
  target_link_libraries(corvane_base PUBLIC Iconv::Iconv)
endif()
# HMAC-SHA1 (libcrypto) and CRC-32 (zlib) for the var tag's digests.
pkg_check_modules(CORVANE_BASE_LIBS REQUIRED IMPORTED_TARGET libcrypto zlib)
target_link_libraries(corvane_base PUBLIC PkgConfig::CORVANE_BASE_LIBS)
# Image decoding and PNG writing (graphics loaders, screenshots).
pkg_check_modules(CORVANE_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
target_link_libraries(corvane_graphics PUBLIC PkgConfig::CORVANE_IMAGE_LIBS)
target_link_libraries(corvane_lua PUBLIC PkgConfig::LUA)
# Glyphs of font files (text).
pkg_check_modules(CORVANE_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(corvane_text PUBLIC PkgConfig::CORVANE_FREETYPE)
# Ogg Vorbis decoding (sound).
pkg_check_modules(CORVANE_VORBIS REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(corvane_sound PUBLIC PkgConfig::CORVANE_VORBIS)
# corvane --version prints the project version.
target_compile_definitions(corvane_app PRIVATE CORVANE_VERSION="${PROJECT_VERSION}")

add_library(corvane_library INTERFACE)
target_link_libraries(corvane_library INTERFACE ${below})
