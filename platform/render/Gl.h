#pragma once
// The OpenGL API the renderer draws with: libepoxy's loader on the desktop; in the browser,
// WebGL 2 through Emscripten's OpenGL ES 3.0 header (the renderer keeps to what both have).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
