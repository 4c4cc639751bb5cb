# Platform backends, src/backends/<service>/<impl>/: the only code that sees
# SDL, OpenGL or POSIX-specific headers. Each implementation is its own
# static library; corvane_backends registers the ones this build has, by
# name, and the program links it. With CORVANE_SDL=OFF the engine, the
# program and the tests build without SDL and OpenGL: headless only.
# The OS backend is different: base declares the host calls it needs in
# base/os_calls.h and corvane_base links their one definition, here POSIX.
set(CORVANE_BACKEND_TARGETS "")
set(CORVANE_BACKEND_DEFINITIONS "")

function(corvane_backend name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/${folder}/*.cpp)
  add_library(corvane_backend_${name} STATIC ${sources})
  target_compile_options(corvane_backend_${name} PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(corvane_backend_${name} PUBLIC ${ARGN})
endfunction()

# Sees only base headers and system headers, so it links nothing of the
# engine; corvane_base links it (EngineLibraries.cmake).
corvane_backend(os_posix os/posix)
target_include_directories(corvane_backend_os_posix PRIVATE ${CMAKE_SOURCE_DIR}/src)
# Installed fonts by face name, with the Windows face-name aliases built in.
pkg_check_modules(CORVANE_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(corvane_backend_os_posix PRIVATE PkgConfig::CORVANE_FONTCONFIG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/fontconfig/japanese-face-aliases.conf)
file(READ ${CMAKE_SOURCE_DIR}/data/fontconfig/japanese-face-aliases.conf CORVANE_FACE_ALIASES)
configure_file(${CMAKE_SOURCE_DIR}/src/backends/os/posix/japanese_face_aliases.cpp.in
  ${CMAKE_BINARY_DIR}/generated/japanese_face_aliases.cpp @ONLY)
target_sources(corvane_backend_os_posix PRIVATE ${CMAKE_BINARY_DIR}/generated/japanese_face_aliases.cpp)

# Runs without a display: every build has it.
corvane_backend(window_headless window/headless corvane_library)
list(APPEND CORVANE_BACKEND_TARGETS corvane_backend_window_headless)

if(CORVANE_SDL)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  # OpenGL 3.3 core through libepoxy; the window system hands it a context
  # through IGlContext, so this library needs no SDL.
  corvane_backend(gpu_gl gpu/gl corvane_library PkgConfig::EPOXY)
  # The SDL window system creates the OpenGL device for its windows.
  corvane_backend(window_sdl window/sdl corvane_library corvane_backend_gpu_gl PkgConfig::SDL2)
  # The SDL audio device, fed by the engine's mixer.
  corvane_backend(audio_sdl audio/sdl corvane_library PkgConfig::SDL2)
  list(APPEND CORVANE_BACKEND_TARGETS corvane_backend_window_sdl corvane_backend_gpu_gl corvane_backend_audio_sdl)
  list(APPEND CORVANE_BACKEND_DEFINITIONS CORVANE_HAVE_SDL_BACKEND=1 CORVANE_HAVE_GL_BACKEND=1
    CORVANE_HAVE_SDL_AUDIO_BACKEND=1)
endif()

# Full-screen movies through GStreamer (playbin into an appsink); without
# it every movie ends as soon as it starts.
option(CORVANE_GSTREAMER "Build the GStreamer video decoder" ON)
if(CORVANE_GSTREAMER)
  pkg_check_modules(CORVANE_GSTREAMER_LIBS REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0 gstreamer-audio-1.0)
  corvane_backend(video_gstreamer video/gstreamer corvane_library PkgConfig::CORVANE_GSTREAMER_LIBS)
  list(APPEND CORVANE_BACKEND_TARGETS corvane_backend_video_gstreamer)
  list(APPEND CORVANE_BACKEND_DEFINITIONS CORVANE_HAVE_GSTREAMER_BACKEND=1)
endif()

file(GLOB CORVANE_BACKENDS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/backends/*.cpp)
add_library(corvane_backends STATIC ${CORVANE_BACKENDS_SOURCES})
target_compile_options(corvane_backends PRIVATE ${CORVANE_WARNINGS})
target_compile_definitions(corvane_backends PRIVATE ${CORVANE_BACKEND_DEFINITIONS})
target_link_libraries(corvane_backends PUBLIC corvane_library ${CORVANE_BACKEND_TARGETS})

# The tests and benchmarks drive the backends too; they are defined later,
# so the links are attached once the whole tree has been read.
function(corvane_attach_backends_to_tests)
  foreach(consumer corvane_tests corvane_bench)
    if(TARGET ${consumer})
      target_link_libraries(${consumer} PRIVATE corvane_backends)
      target_compile_definitions(${consumer} PRIVATE ${CORVANE_BACKEND_DEFINITIONS})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL corvane_attach_backends_to_tests)

# Debugging aids: the debug server's loopback sockets, the process channel's
# shared memory and semaphores, and the native libraries of callnative.
# Like the OS backend it sees only headers and links nothing of the
# engine; corvane_debugging links it.
corvane_backend(debugging_posix debugging/posix)
target_include_directories(corvane_backend_debugging_posix PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(corvane_backend_debugging_posix PUBLIC ${CMAKE_DL_LIBS} Threads::Threads)
target_link_libraries(corvane_debugging PUBLIC corvane_backend_debugging_posix)
# corvane-log, the tool on the other end of the process channel.
add_executable(corvane-log ${CMAKE_SOURCE_DIR}/src/tools/log_main.cpp)
target_link_libraries(corvane-log PRIVATE corvane_library)
target_compile_options(corvane-log PRIVATE ${CORVANE_WARNINGS})
# The debugger page, one HTML file built into the program.
file(READ ${CMAKE_SOURCE_DIR}/data/debugger/debugger.html CORVANE_DEBUGGER_PAGE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/debugger/debugger.html)
configure_file(${CMAKE_SOURCE_DIR}/src/engine/debugger_page_text.cpp.in
  ${CMAKE_BINARY_DIR}/generated/debugger_page_text.cpp @ONLY)
target_sources(corvane_engine PRIVATE ${CMAKE_BINARY_DIR}/generated/debugger_page_text.cpp)
# The tests start corvane-log and load native libraries of their own into
# games (callnative).
function(corvane_attach_debugging_to_tests)
  if(NOT TARGET corvane_tests)
    return()
  endif()
  add_library(corvane_native_fixture MODULE ${CMAKE_SOURCE_DIR}/tests/fixtures/native/native_fixture.c)
  add_library(corvane_native_fixture_nodelete MODULE ${CMAKE_SOURCE_DIR}/tests/fixtures/native/native_fixture.c)
  target_compile_definitions(corvane_native_fixture_nodelete PRIVATE CORVANE_FIXTURE_WITHOUT_DELETE=1)
  add_dependencies(corvane_tests corvane-log corvane_native_fixture corvane_native_fixture_nodelete)
  target_compile_definitions(corvane_tests PRIVATE
    CORVANE_LOG_TOOL="$<TARGET_FILE:corvane-log>"
    CORVANE_NATIVE_FIXTURE="$<TARGET_FILE:corvane_native_fixture>"
    CORVANE_NATIVE_FIXTURE_NODELETE="$<TARGET_FILE:corvane_native_fixture_nodelete>")
endfunction()
cmake_language(DEFER CALL corvane_attach_debugging_to_tests)

# Networking: POSIX sockets and getaddrinfo on worker threads (net/posix),
# TLS through OpenSSL and the factory of both (net/openssl).
pkg_check_modules(CORVANE_OPENSSL REQUIRED IMPORTED_TARGET openssl)
corvane_backend(net_posix net/posix corvane_library)
corvane_backend(net_openssl net/openssl corvane_library corvane_backend_net_posix PkgConfig::CORVANE_OPENSSL)
target_link_libraries(corvane_backends PUBLIC corvane_backend_net_openssl)
