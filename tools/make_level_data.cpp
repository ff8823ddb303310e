// Writes the data the game reads at start-up and level start into a content
// folder: "Globals", the three string tables and the first campaign level
// with objects, keys and locks, and its level strings.
//
//   make_level_data <content folder>
#include <cstdio>

#include "content/level_data_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_level_data <content folder>\n");
    return 2;
  }
  if (!zarbo::WriteLevelDataContent(argv[1])) {
    std::fprintf(stderr, "make_level_data: could not write everything into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
