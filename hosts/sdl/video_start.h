// Starting SDL's video on a real display, and telling a graphics processor
// from the software rasterizer that OpenGL falls back to.
#pragma once

#include <string>

namespace hosts {

// Starts SDL video on an X server, a Wayland compositor or the console's
// kernel mode setting, each tried only where it can be there. False when
// there is no display; why then says so in words a user can act on.
bool startVideo(std::string& why);

// An SDL variable of the environment (SDL_VIDEODRIVER, SDL_AUDIODRIVER), or
// null when it is unset or empty. An empty one is taken out of the
// environment, so that SDL reads it as unset too.
const char* environmentValue(const char* name);

// SDL's reason for the last failure, or, when it gives none (as its Wayland
// driver does on a compositor it cannot draw on without a graphics
// processor), a reason that helps.
std::string sdlFailure();

// A graphics processor that OpenGL could use: a DRM render node.
bool renderNodePresent();

// The renderer named (glGetString(GL_RENDERER)) is a software rasterizer.
bool softwareRasterizer(const char* name);

}  // namespace hosts
