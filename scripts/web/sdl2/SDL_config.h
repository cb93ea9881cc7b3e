/* SDL's configuration for the browser build: SDL's own for Emscripten, less the subsystems the
   game never uses (the 2D renderer, haptics, sensors, power, paths, shared objects, threads,
   locales, URLs, the disk and dummy sound drivers), so their code is neither compiled in nor
   left for the linker to drop. Installed as the SDL_config.h the game's sources see, so they and
   SDL agree. */
#ifndef SDL_config_h_
#define SDL_config_h_

#include "SDL_config_emscripten.h"
#include "SDL_platform.h"

#undef SDL_AUDIO_DRIVER_DISK
#undef SDL_AUDIO_DRIVER_DUMMY
#undef SDL_VIDEO_RENDER_OGL_ES2
#undef SDL_SENSOR_DUMMY
#undef SDL_POWER_EMSCRIPTEN
#undef SDL_FILESYSTEM_EMSCRIPTEN
#undef SDL_LOADSO_DLOPEN

#define SDL_RENDER_DISABLED 1
#define SDL_HAPTIC_DISABLED 1
#define SDL_HIDAPI_DISABLED 1
#define SDL_SENSOR_DISABLED 1
#define SDL_POWER_DISABLED 1
#define SDL_FILESYSTEM_DISABLED 1
#define SDL_LOADSO_DISABLED 1
#define SDL_THREADS_DISABLED 1
#define SDL_LOCALE_DISABLED 1
#define SDL_MISC_DISABLED 1

#endif /* SDL_config_h_ */
