// What the SDL window needs of X itself, kept apart from the code that uses
// it (the X11 headers define names that clash with ours).
#pragma once

struct SDL_Window;

namespace zarbo {

// Places an X window at the screen's corner at the given size, which SDL's
// full screen leaves to a window manager; false when the window is not an X
// window (or X is not built in).
bool XSdlPlaceX11Window(SDL_Window* window, int width, int height);

}  // namespace zarbo
