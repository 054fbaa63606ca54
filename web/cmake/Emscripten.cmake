# The web build's toolchain: Debian's emscripten, with node as the emulator that runs the
# configure checks of the C libraries. emcmake's own emulator line passes node a flag that
# node 20 refuses, and node 20's fetch breaks emscripten's loader.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)
