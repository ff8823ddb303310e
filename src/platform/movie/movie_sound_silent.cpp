// Until the sound device exists: no movie sound; movies pace on the platform clock.
#include "platform/movie/movie_sound.h"

namespace zarbo {

MovieSound::~MovieSound() = default;
bool MovieSound::mOpen() { return false; }
void MovieSound::mPush(const int16_t*, size_t) {}
void MovieSound::mStart() {}
void MovieSound::mTopUp() {}
bool MovieSound::mPlayedFrames(uint64_t*) { return false; }
void MovieSound::mClose() {}
void MovieSound::mAccountPlayed() {}

}  // namespace zarbo
