// The interface texts of the generated game ("MiscStrings.txt"): a short
// English and German text for every name the game looks up, written so that
// it fits where it is drawn and never reads as its name.
#pragma once

#include <string>

namespace zarbo {

// The whole file: an English part, then a German one, each with one entry
// for every misc string name.
std::string MiscStringsText();

}  // namespace zarbo
