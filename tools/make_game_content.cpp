// Writes the small content set the game starts on into a content folder: the
// start-up and level data, the font sheets, the mouse pointer sheet and the
// first loading screen. With --movies also an intro movie ("Data\Fmv\intro.mpg":
// two seconds of MPEG-1 at 320 x 240 with a tone); without it the game skips
// its intro as it skips any missing movie.
//
//   make_game_content <content folder> [--movies]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/game_content.h"
#include "support/movie_writer.h"

using namespace zarbo;

int main(int argc, char** argv) {
  const bool movies = argc == 3 && std::strcmp(argv[2], "--movies") == 0;
  if (argc != 2 && !movies) {
    std::fprintf(stderr, "usage: make_game_content <content folder> [--movies]\n");
    return 2;
  }
  bool ok = WriteGameContent(argv[1]);
  if (ok && movies) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Data" / "Fmv";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    TestMovie intro;
    intro.width = 320;
    intro.height = 240;
    intro.frames = TestMovieColours(50);
    intro.toneHz = 440;
    const std::string failed = WriteTestMovie((folder / "intro.mpg").string(), intro);
    if (!failed.empty()) std::fprintf(stderr, "make_game_content: intro.mpg: %s\n", failed.c_str());
    ok = failed.empty();
  }
  if (!ok) std::fprintf(stderr, "make_game_content: could not write everything into %s\n", argv[1]);
  return ok ? 0 : 1;
}
