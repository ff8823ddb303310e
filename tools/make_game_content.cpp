// Writes the content set the game plays into a content folder: the start-up
// and level data, the pictures, fonts and pointer sheet, the sounds and voice
// lines, and the intro and outro movies with their German forms. The same
// bytes on every run.
//
//   make_game_content [--start H:MM] <content folder>
//
// The level starts at half past nine in the morning, or at the given time of
// day (a run that wants the town at dusk or at night).
#include <cstdio>
#include <cstring>

#include "content/game_content.h"
#include "content/game_content_audio.h"

using namespace zarbo;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: make_game_content [--start H:MM] <content folder>\n");
  return 2;
}

// "H:MM" or "HH:MM", hours 0..23 and minutes 0..59.
bool ParseStart(const char* text, LevelStartTime& start) {
  int hour = -1, minute = -1, used = 0;
  if (std::sscanf(text, "%2d:%2d%n", &hour, &minute, &used) != 2 || text[used] != '\0') return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  start.hour = hour;
  start.minute = minute;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LevelStartTime start;
  int next = 1;
  if (argc == 4 && std::strcmp(argv[1], "--start") == 0) {
    if (!ParseStart(argv[2], start)) {
      std::fprintf(stderr, "make_game_content: \"%s\" is not a time of day (H:MM)\n", argv[2]);
      return 2;
    }
    next = 3;
  } else if (argc != 2) {
    return Usage();
  }
  // The sounds come last: the voice lines follow the string files written before.
  bool ok = WriteGameContent(argv[next], start);
  ok &= WriteGameAudioContent(argv[next]);
  if (!ok) std::fprintf(stderr, "make_game_content: could not write everything into %s\n", argv[next]);
  return ok ? 0 : 1;
}
