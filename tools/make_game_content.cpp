// Writes the content set the game plays into a content folder: the start-up
// and level data, the pictures, fonts and pointer sheet, the sounds and voice
// lines, and the intro and outro movies with their German forms. The same
// bytes on every run.
//
//   make_game_content [--start H:MM] [--countdown TICKS] <content folder>
//
// The level starts at half past nine in the morning, or at the given time of
// day (a run that wants the town at dusk or at night), and is lost when its
// countdown runs out: five minutes, or the given number of ticks (20 a
// second; a run that wants the level lost soon).
#include <cstdio>
#include <cstring>

#include "content/game_content.h"
#include "content/game_content_audio.h"

using namespace zarbo;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: make_game_content [--start H:MM] [--countdown TICKS] <content folder>\n");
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

// A countdown of 1 to 1000000 ticks.
bool ParseCountdown(const char* text, int32_t& countdown) {
  int value = 0, used = 0;
  if (std::sscanf(text, "%7d%n", &value, &used) != 1 || text[used] != '\0') return false;
  if (value < 1 || value > 1000000) return false;
  countdown = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  LevelStartTime start;
  int32_t countdown = kFirstLevelCountdown;
  int next = 1;
  while (next + 2 < argc && argv[next][0] == '-') {
    if (std::strcmp(argv[next], "--start") == 0) {
      if (!ParseStart(argv[next + 1], start)) {
        std::fprintf(stderr, "make_game_content: \"%s\" is not a time of day (H:MM)\n", argv[next + 1]);
        return 2;
      }
    } else if (std::strcmp(argv[next], "--countdown") == 0) {
      if (!ParseCountdown(argv[next + 1], countdown)) {
        std::fprintf(stderr, "make_game_content: \"%s\" is not a countdown (1 to 1000000 ticks)\n",
                     argv[next + 1]);
        return 2;
      }
    } else {
      return Usage();
    }
    next += 2;
  }
  if (next != argc - 1) return Usage();
  // The sounds come last: the voice lines follow the string files written before.
  bool ok = WriteGameContent(argv[next], start, countdown);
  ok &= WriteGameAudioContent(argv[next]);
  if (!ok) std::fprintf(stderr, "make_game_content: could not write everything into %s\n", argv[next]);
  return ok ? 0 : 1;
}
