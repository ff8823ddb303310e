#include "game/ui/movie_player.h"

#include "game/core/game_app.h"
#include "game/core/game_display.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "sprite/draw_sprite.h"
#include "zadu/display.h"
#include "zadu/display_cache.h"
#include "zadu/display_device.h"
#include "zadu/font.h"
#include "zadu/image_surface.h"
#include "zadu/pointer.h"
#include "zadu/primitives.h"
#include "zadu/sprite_builder.h"
#include "zadu/sprite_set.h"

namespace zarbo {

template <>
MoviePlayer& XService<MoviePlayer>::mDefault() {
  static MoviePlayer player;
  return player;
}

int32_t MoviePlayer::mPlay(const char* name) {
  msLastPath = XGameApp().mGetMoviePath(name ? name : "");
  miPlaying = 0;
  if (!XFileExists(msLastPath)) {
    // The folder ends in a separator and the name is joined with one more;
    // the message shows the path as it is found.
    std::string shown = msLastPath;
    for (size_t at; (at = shown.find("\\\\")) != std::string::npos;) shown.erase(at, 1);
    XTrace("MoviePlayer: cannot open %s", shown.c_str());
    return 0;
  }
  miFramesLeft = miFramesPerMovie;
  miPlaying = miFramesLeft > 0 ? 1 : 0;
  return miPlaying;
}

int32_t MoviePlayer::mUpdate(int32_t) {
  if (!miPlaying) return 0;
  if (XDSPSurface* screen = XGameApp().mDisplay().mScreen()) {
    XDSPFillRect(screen, nullptr, XDSPMakeColour(screen, 40, 40, static_cast<uint8_t>(miFramesLeft * 4)), 0);
  }
  XDSPPresent(0);
  ++miFramesShown;
  if (--miFramesLeft <= 0) miPlaying = 0;
  return 0;
}

}  // namespace zarbo
