// Writes the small content set the game starts on into a content folder: the
// start-up and level data, the font sheets, the mouse pointer sheet and the
// first loading screen.
//
//   make_game_content <content folder>
#include <cstdio>

#include "support/game_content.h"

using namespace zarbo;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_game_content <content folder>\n");
    return 2;
  }
  const bool ok = WriteGameContent(argv[1]);
  if (!ok) std::fprintf(stderr, "make_game_content: could not write everything into %s\n", argv[1]);
  return ok ? 0 : 1;
}
