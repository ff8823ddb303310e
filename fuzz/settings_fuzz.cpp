// The settings file reader: any bytes are read without harm, and whatever was
// read writes back as text that reads again to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > zarbo::XSettingsMaxFileSize) return 0;
  zarbo::SettingsStore store;
  store.mDeserialise(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string text = store.mSerialise();
  zarbo::SettingsStore again;
  if (!again.mDeserialise(text) || again.mSerialise() != text) std::abort();
  return 0;
}
