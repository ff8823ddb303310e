// The program's allocation pair: every block starts zero-filled. A failed
// allocation ends the program with a diagnostic, since no caller can go on
// without the block it asked for.
#pragma once

#include <cstdint>

namespace zarbo {

void* XMemAlloc(uint32_t size);
void XMemFree(void* block);

}  // namespace zarbo
