/*
 * Creates a uniquely named folder under the system temp directory, then deletes it and its
 * contents on destruction.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <system_error>

namespace zarbo {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarbo-test-XXXXXX").string();
  // If mkdtemp fails, mRoot stays empty and the destructor removes nothing.
  if (char* made = ::mkdtemp(pattern.data())) mRoot = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ignored);
}

}  // namespace zarbo
