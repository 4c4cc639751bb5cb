# The engine's folders under src/, lowest first. Each folder is one static
# library that links the folder below it, so a folder sees only what lies
# beneath it. Code may include headers of its own folder and of folders
# earlier in this list, never of later ones; LayerCheck.cmake enforces it.
set(CORVANE_LAYERS
  base net debugging vars script graphics motion display render screen input text widgets sound save lua
  engine tags app backends main)

# Headers that only backend code may include: window systems, graphics
# APIs, media frameworks and the POSIX system interfaces.
set(CORVANE_PLATFORM_HEADER_REGEX
  "^(SDL|epoxy/|GL/|GLES|EGL/|gst/|glib|unistd\\.h|fcntl\\.h|dirent\\.h|dlfcn\\.h|poll\\.h|spawn\\.h|pthread\\.h|semaphore\\.h|termios\\.h|sys/|netinet/|arpa/|netdb\\.h|X11/)")
