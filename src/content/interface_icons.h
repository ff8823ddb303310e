// The in-game interface's icons (the "Control Panel Elements" frames from 9
// on): a drawn picture for each thing an icon stands for (a lock, a camera,
// a guard, an alarm bell, a safe, a key, each weapon and tool, the robbery
// panel's stages and buttons), told apart by shape and colour.
#pragma once

#include "content/game_content_pictures.h"

namespace zarbo {

// Icon n (9 to 118) at 30 x 30 on a raised plate.
ContentPicture InterfaceIcon(int n);

}  // namespace zarbo
