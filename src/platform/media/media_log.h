// FFmpeg's own diagnostics go to the trace like every other diagnostic (seen
// with ZARBO_TRACE=1), never straight to stderr.
#pragma once

namespace zarbo {

// Installs the route once; every user of FFmpeg calls it before its first call.
void XMediaRouteLog();

// While it lives, counts the packets the demuxer `context` (an
// AVFormatContext) reports corrupt on this thread: a packet that the file
// ends inside, or whose data is damaged. The library says so only in its log
// when the packet goes on through a parser, which drops the packet's flag.
class XMediaCorruptPackets {
 public:
  explicit XMediaCorruptPackets(const void* context);
  ~XMediaCorruptPackets();
  XMediaCorruptPackets(const XMediaCorruptPackets&) = delete;
  XMediaCorruptPackets& operator=(const XMediaCorruptPackets&) = delete;
  void mSetContext(const void* context) { mpContext = context; }
  int mCount() const { return miCount; }

 private:
  friend void XMediaNoteCorruptPacket(const void* context);
  const void* mpContext;
  int miCount = 0;
  XMediaCorruptPackets* mpOuter;
};

}  // namespace zarbo
