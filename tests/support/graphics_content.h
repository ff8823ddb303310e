// The graphics pages of the generated content set: the lights page (sprite
// page 13, with the overlay animation) and the first level's alpha page, and
// the level graphics list that names them.
#pragma once

#include <string>

#include "support/chunk_builder.h"

namespace zarbo {

// true when every page was written under the folder.
bool WriteGraphicsContent(const std::string& folder);
// The payload of the first level's chunk 1027.
void WriteFirstLevelGraphicsList(ChunkBuilder& builder);

}  // namespace zarbo
