// The crew's faces: one look per crew type (skin, hair and its style,
// glasses, a beard, a cap, the shirt), drawn at any size for the in-game
// panel portraits, the front end's figures and the team screen's crew-type
// icons, so that a player tells the types apart wherever they are shown.
#pragma once

#include <cstdint>

#include "content/game_content_pictures.h"
#include "content/graphics_page_writer.h"

namespace zarbo {

// Crew type t's face on a width x height picture in the shared palette:
// a head and shoulders (bust) or, when figure is set, a figure from the
// waist up. blink closes the eyes (the portraits' second frame).
ContentPicture CrewFace(int crewType, int width, int height, bool figure, bool blink = false);

// The portrait page: action t is crew type t (eleven types), frames 0 and 1
// in direction 0. Page 21 (in game) holds heads of 32 x 30 and, as frame 2,
// a head of 19 x 28 shown over the object a crew member works on; page 87
// (front end) figures of 48 x 54 (inside the team
// screen's frame round a chosen recruit). Their pixels are indices of the content palette,
// which the interface's state palettes tint.
SpritePageSpec CrewPortraitPage(uint8_t pageId);

}  // namespace zarbo
