// The fuzz input written to a temporary file, for readers that open files
// only; the file goes when the object does.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zarbo::fuzz {

class XFuzzInputFile {
 public:
  XFuzzInputFile(const char* name, const uint8_t* data, size_t size)
      : mPath(std::string("/tmp/zarbo-") + name + "-fuzz-XXXXXX") {
    const int fd = ::mkstemp(mPath.data());
    if (fd < 0) {
      mPath.clear();
      return;
    }
    size_t done = 0;
    while (done < size) {
      const ssize_t wrote = ::write(fd, data + done, size - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    ::close(fd);
    mOk = done == size;
  }
  ~XFuzzInputFile() {
    if (!mPath.empty()) ::unlink(mPath.c_str());
  }
  XFuzzInputFile(const XFuzzInputFile&) = delete;
  XFuzzInputFile& operator=(const XFuzzInputFile&) = delete;

  bool mWritten() const { return mOk; }
  const char* mGetPath() const { return mPath.c_str(); }

 private:
  std::string mPath;
  bool mOk = false;
};

}  // namespace zarbo::fuzz
