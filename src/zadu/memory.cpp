/*
 * Allocates zeroed blocks with calloc, asking for one byte when the size is 0; a failed allocation
 * prints the size and aborts.
 */
#include "zadu/memory.h"

#include <cstdio>
#include <cstdlib>

namespace zarbo {

void* XMemAlloc(uint32_t size) {
  void* block = std::calloc(1, size ? size : 1);
  if (!block) {
    std::fprintf(stderr, "zarbo: out of memory allocating %u bytes\n", size);
    std::abort();
  }
  return block;
}

void XMemFree(void* block) { std::free(block); }

}  // namespace zarbo
