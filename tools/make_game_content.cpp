// Writes the content set the game plays into a content folder: the start-up
// and level data, the pictures, fonts and pointer sheet, the sounds and voice
// lines, and the intro and outro movies with their German forms. The same
// bytes on every run.
//
//   make_game_content <content folder>
#include <cstdio>

#include "support/game_content.h"
#include "support/game_content_audio.h"

using namespace zarbo;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_game_content <content folder>\n");
    return 2;
  }
  // The sounds come last: the voice lines follow the string files written before.
  bool ok = WriteGameContent(argv[1]);
  ok &= WriteGameAudioContent(argv[1]);
  if (!ok) std::fprintf(stderr, "make_game_content: could not write everything into %s\n", argv[1]);
  return ok ? 0 : 1;
}
