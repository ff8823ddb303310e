// The mouse pointer sheet ("Mouse Pointers.bmp"): each pointer drawn as a
// picture of what its click does (an arrow, a pointing finger, an hourglass,
// a "no" sign, the scroll arrows, an arrow onto a ring on the ground, a
// cross-hair, a doorway with an arrow going in or coming out, a selected
// figure, a grabbing hand, the wirecutters, the crowbar and the lock pick at
// work or beside a "no" sign), every shape a light or coloured body rimmed in
// black so that it reads over the town and the panels alike.
#pragma once

#include <filesystem>

namespace zarbo {

// The size of a pointer frame: cells of 32 x 32, 8 to a band of the sheet.
constexpr int MousePointerCellSize = 32;
constexpr int MousePointerCellsPerBand = 8;

// Writes a sheet of the first `frames` frames. Each pointer that shows a
// frame has its hot spot on the picture, where its click acts, and the pixel
// there alone in GameContentCellColour(n) of its frame n, so that the frame a
// screen shows can be told by the pixel under the hot spot; a frame no
// pointer shows is the ordinary arrow with its tip so marked.
bool WriteMousePointerSheet(const std::filesystem::path& path, int frames);

}  // namespace zarbo
