// The in-game interface's icons (the "Control Panel Elements" frames from 9
// on): a drawn picture for each thing an icon stands for (a lock, a camera,
// a guard, an alarm bell, a safe, a key, each weapon and tool, the robbery
// panel's stages and buttons), told apart by shape and colour.
#pragma once

#include "content/game_content_pictures.h"

namespace zarbo {

// The icons' size: the crew panels' inventory slots are 29 x 28 apart.
constexpr int InterfaceIconSize = 28;

// Icon n (9 to 118), InterfaceIconSize square on a raised plate.
ContentPicture InterfaceIcon(int n);

// What icon n (9 to 118) shows, without its plate: the drawing on
// ContentClear, shrunk (or grown) to width x height, each pixel taking the
// colour most of its share of the drawing has, so that thin lines stay.
ContentPicture InterfaceSymbol(int n, int width, int height);

// A button that shows icon n's symbol in place of a word, so that it reads
// the same in every language: a raised face of the size with a black rim and
// the symbol centred, as large as the face allows; a lit button's face
// carries a second rim in `lit` (ContentKey: none).
ContentPicture InterfaceSymbolButton(int width, int height, int n, uint8_t face, uint8_t lit = ContentKey);

}  // namespace zarbo
