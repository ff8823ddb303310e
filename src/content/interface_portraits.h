// The crew's faces: one look per crew type (skin, hair and its style,
// glasses, a beard, a cap, the shirt), drawn at any size for the in-game
// panel portraits, the front end's figures and the team screen's crew-type
// icons, so that a player tells the types apart wherever they are shown.
#pragma once

#include <cstdint>

#include "content/game_content_pictures.h"
#include "content/graphics_page_writer.h"

namespace zarbo {

// Face n on a width x height picture in the shared palette: a head and shoulders (bust) or, when figure is set, a figure from the waist
// up. blink closes the eyes (the portraits' second frame). Faces 0 to 5 are
// the crew looks (crew_looks.h), drawn in their sprites' colours; 6 to 10
// spare faces.
ContentPicture CrewFace(int face, int width, int height, bool figure, bool blink = false);

// The face the portrait pages show as action a: the crew look whose action
// it is, or for the actions no look has, spare face a.
int PortraitActionLook(int action);

// The portrait page: action a shows face PortraitActionLook(a) (eleven
// actions), frames 0 and 1 in direction 0. Page 21 (in game) holds heads of 32 x 30 and, as frame 2,
// a head of 19 x 28 shown over the object a crew member works on; page 87
// (front end) figures of 48 x 54 (inside the team
// screen's frame round a chosen recruit). Their pixels are indices of the content palette,
// which the interface's state palettes tint.
SpritePageSpec CrewPortraitPage(uint8_t pageId);

}  // namespace zarbo
