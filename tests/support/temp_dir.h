// A fresh folder for one test, removed with everything in it afterwards; and
// a scope that points the content root at a folder.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace zarbo {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& mPath() const { return mRoot; }
  std::string mFile(const std::string& name) const { return (mRoot / name).string(); }

 private:
  std::filesystem::path mRoot;
};

class ContentRootScope {
 public:
  explicit ContentRootScope(const std::string& root) { XSetContentRoot(root); }
  ~ContentRootScope() { XSetContentRoot(""); }
};

}  // namespace zarbo
