// FFmpeg's own diagnostics go to the trace like every other diagnostic (seen
// with ZARBO_TRACE=1), never straight to stderr.
#pragma once

namespace zarbo {

// Installs the route once; every user of FFmpeg calls it before its first call.
void XMediaRouteLog();

}  // namespace zarbo
