#include "platform/headless/headless_backend.h"

namespace zarbo {

HeadlessBackend::HeadlessBackend() = default;

}  // namespace zarbo
