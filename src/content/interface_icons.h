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

}  // namespace zarbo
