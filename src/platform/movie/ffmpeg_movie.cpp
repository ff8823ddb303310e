/*
 * Plays a movie file through libavformat and libavcodec. mOpenFile reads the file through its own
 * descriptor, picks the best video stream and an optional sound stream, and opens a decoder for
 * each; mStart opens the sound output, fills it ahead and starts the clock. Each mNextFrame then
 * decodes pictures, drops those the frame times call late, waits until the next one is due and
 * scales it into the caller's 16-bit pixels. Packets arrive in file order, so pictures read while
 * the sound queue fills wait in a bounded queue, and damage seen on the way is reported by mDamage
 * only once the stream has ended.
 */
#include "platform/movie/ffmpeg_movie.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/media/media_log.h"
#include "platform/movie/movie_clock.h"
#include "platform/movie/movie_sound.h"

namespace zarbo {

namespace {

// The containers a movie may come in; nothing else is opened (the file is
// read through its own descriptor, with no protocol).
constexpr const char* kContainers = "mpeg,mpegts,mpegvideo,avi";
// Packets of pictures held back while the demuxer reads ahead for sound.
constexpr size_t kVideoQueueLimit = 256;
// Sound kept queued ahead of the buffer, in frames: enough to ride over a
// file whose sound lies a little behind its pictures.
constexpr size_t kSoundReadAhead = XMOVIE_SOUND_RATE / 2;
// Sound frames with a higher sample rate are not converted at all.
constexpr int kMaxSoundRate = 384000;

// FFmpeg's message for an error code, quoted in the damage texts.
std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// Adds the corrupt packets the demuxer reports while it lives to `total`.
class CorruptCount {
 public:
  // Made around a span of reads on the reading thread; what its counter saw is added to the total
  // when the scope ends.
  CorruptCount(const void* context, int& total) : mCounter(context), mTotal(total) {}
  ~CorruptCount() { mTotal += mCounter.mCount(); }
  CorruptCount(const CorruptCount&) = delete;
  CorruptCount& operator=(const CorruptCount&) = delete;

 private:
  XMediaCorruptPackets mCounter;
  int& mTotal;
};

// The movie file read through its descriptor: the file that was opened and
// checked is the file that is read.
int ReadFromFile(void* opaque, uint8_t* buffer, int size) {
  // opaque is the address of the stream's mFile, so the stream must keep one address while mpIo
  // lives; it is only ever made through make_unique. Interrupted reads are retried, and end of
  // file becomes AVERROR_EOF.
  const int fd = *static_cast<int*>(opaque);
  for (;;) {
    const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
    if (got > 0) return static_cast<int>(got);
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // AVSEEK_SIZE asks only for the file's size, which fstat answers without moving the offset.
  // AVSEEK_FORCE is cleared because lseek does not know it.
  if (whence & AVSEEK_SIZE) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// Lets queued packets free themselves when they leave mVideoQueue or when the stream is destroyed.
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

class FfmpegMovieStream final : public MovieStream {
 public:
  ~FfmpegMovieStream() override;
  int32_t mOpenFile(const std::string& path);

  XMovieInfo mInfo() const override { return mMovie; }
  int32_t mStart() override;
  int32_t mNextFrame(uint8_t* pixels, int32_t pitch, XMoviePixels format) override;
  void mStop() override;
  uint32_t mFramesDecoded() const override { return mDecoded; }
  uint32_t mFramesSkipped() const override { return mSkipped; }
  std::string mDamage() const override;

 private:
  bool mReadPacket();
  bool mDecodePicture();
  void mDecodeSound(const AVPacket* packet);
  void mResampleSound(AVFrame* frame);
  void mReadAheadForSound();
  bool mConvert(uint8_t* pixels, int32_t pitch, XMoviePixels format);

  AVFormatContext* mpFormat = nullptr;
  AVIOContext* mpIo = nullptr;
  int mFile = -1;
  AVCodecContext* mpVideo = nullptr;
  AVCodecContext* mpAudio = nullptr;
  int mVideoIndex = -1;
  int mAudioIndex = -1;
  AVPacket* mpPacket = nullptr;
  AVFrame* mpPicture = nullptr;
  AVFrame* mpSoundFrame = nullptr;
  // The scaler's own target: rows padded and aligned as it may write them
  // (it writes whole blocks of pixels, past the end of a narrow row).
  AVFrame* mpConverted = nullptr;
  SwsContext* mpScale = nullptr;
  SwrContext* mpResample = nullptr;
  AVChannelLayout mResampleLayout{};
  int mResampleRate = 0;
  int mResampleFormat = -1;
  std::vector<int16_t> mSoundScratch;
  // Video packets read ahead of their turn while sound was being filled; mReadAheadForSound keeps
  // the queue under kVideoQueueLimit.
  std::deque<PacketPtr> mVideoQueue;
  bool mDemuxEnded = false;
  // Set once the decoder has been sent its null flush packet, which is sent only once.
  bool mVideoFlushed = false;
  bool mEnded = false;
  // What ended the stream early: the last packet read was cut short, or a
  // picture decoded once the file was read to its end came out broken (the
  // file ends inside it); the file could not be read on, or the pictures
  // stopped decoding.
  bool mLastPacketCut = false;
  bool mBrokenAtEnd = false;
  int miCorruptPackets = 0;  // reported by the demuxer, whose parser drops the packet's flag
  std::string mDamageSeen;

  XMovieInfo mMovie;
  // Microseconds per frame, until mOpenFile derives the value from the stream's rate.
  MovieFrameTimes mTimes{40000};
  MovieClock mClock;
  std::unique_ptr<MovieSound> mpSound;
  bool mStarted = false;
  uint32_t mDecoded = 0;
  uint32_t mSkipped = 0;
};

// Sound and clock stop first. avformat_close_input leaves the custom pb alone, so the I/O context
// and its buffer are freed here. The buffer is freed through mpIo->buffer because avio may have
// swapped out the one it was given. The descriptor closes last.
FfmpegMovieStream::~FfmpegMovieStream() {
  mStop();
  mVideoQueue.clear();
  sws_freeContext(mpScale);
  swr_free(&mpResample);
  av_channel_layout_uninit(&mResampleLayout);
  av_frame_free(&mpPicture);
  av_frame_free(&mpSoundFrame);
  av_frame_free(&mpConverted);
  av_packet_free(&mpPacket);
  avcodec_free_context(&mpVideo);
  avcodec_free_context(&mpAudio);
  avformat_close_input(&mpFormat);
  if (mpIo) av_freep(&mpIo->buffer);
  avio_context_free(&mpIo);
  if (mFile >= 0) ::close(mFile);
}

// Returns a decoder for the stream's codec, or null with nothing left allocated when no decoder
// exists or it will not open.
AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  context->thread_count = 1;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Any failure returns early with members only partly set; the destructor frees whatever was made.
int32_t FfmpegMovieStream::mOpenFile(const std::string& path) {
  XMediaRouteLog();
  // Opened once without waiting: a pipe or a device in the file's place,
  // even one put there a moment ago, is refused at once.
  mFile = XOpenPlainFileAsGiven(path);
  // A missing path or a non-directory component reads as not found; any other failure is a bad
  // file.
  if (mFile < 0) return errno == ENOENT || errno == ENOTDIR ? XMovie_NotFound : XMovie_BadFile;
  constexpr int kBufferSize = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  // Read-only I/O on the descriptor: write flag 0, no write callback, and &mFile as opaque.
  if (buffer) mpIo = avio_alloc_context(buffer, kBufferSize, 0, &mFile, ReadFromFile, nullptr, SeekInFile);
  if (!mpIo) {
    av_free(buffer);
    return XMovie_OutOfMemory;
  }
  AVDictionary* options = nullptr;
  // Probing may only pick one of the listed demuxers.
  av_dict_set(&options, "format_whitelist", kContainers, 0);
  mpFormat = avformat_alloc_context();
  if (!mpFormat) {
    av_dict_free(&options);
    return XMovie_OutOfMemory;
  }
  mpFormat->pb = mpIo;
  // Keeps avformat_close_input from freeing the I/O context that this stream owns.
  mpFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Counts corrupt packets met while opening the file and probing its stream info.
  CorruptCount corrupt(mpFormat, miCorruptPackets);
  const int opened = avformat_open_input(&mpFormat, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    // When avformat_open_input fails it frees the context it was given; clearing the pointer keeps
    // the destructor from closing it again.
    mpFormat = nullptr;
    return XMovie_BadFile;
  }
  if (avformat_find_stream_info(mpFormat, nullptr) < 0) return XMovie_BadFile;
  mVideoIndex = av_find_best_stream(mpFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (mVideoIndex < 0) return XMovie_NoVideo;
  AVStream* video = mpFormat->streams[mVideoIndex];
  mpVideo = OpenDecoder(video);
  if (!mpVideo) return XMovie_BadFile;
  // Refuses a picture with no size or a side above XMOVIE_MAX_SIDE.
  if (mpVideo->width <= 0 || mpVideo->height <= 0 ||
      static_cast<uint32_t>(mpVideo->width) > XMOVIE_MAX_SIDE ||
      static_cast<uint32_t>(mpVideo->height) > XMOVIE_MAX_SIDE)
    return XMovie_NoVideo;
  mMovie.width = static_cast<uint32_t>(mpVideo->width);
  mMovie.height = static_cast<uint32_t>(mpVideo->height);
  const AVRational rate = av_guess_frame_rate(mpFormat, video, nullptr);
  // Frame time in microseconds: 30000/1001 frames per second gives 1000000 * 1001 / 30000, rounded
  // to 33367.
  if (rate.num > 0 && rate.den > 0) mTimes = MovieFrameTimes(av_rescale(1000000, rate.den, rate.num));
  // Prefers the sound stream related to the chosen video stream.
  mAudioIndex = av_find_best_stream(mpFormat, AVMEDIA_TYPE_AUDIO, -1, mVideoIndex, nullptr, 0);
  if (mAudioIndex >= 0) {
    mpAudio = OpenDecoder(mpFormat->streams[mAudioIndex]);
    // Sound that cannot be decoded leaves a silent movie rather than an error.
    if (!mpAudio) mAudioIndex = -1;
  }
  mMovie.hasSound = mpAudio != nullptr;
  mpPacket = av_packet_alloc();
  mpPicture = av_frame_alloc();
  mpSoundFrame = av_frame_alloc();
  if (!mpPacket || !mpPicture || !mpSoundFrame) return XMovie_OutOfMemory;
  return XMovie_Ok;
}

// A second call while started does nothing. Sound is filled ahead before the output starts, and
// the clock gets the sound, or null when the movie plays silent.
int32_t FfmpegMovieStream::mStart() {
  if (mStarted) return XMovie_Ok;
  if (mpAudio) {
    mpSound = std::make_unique<MovieSound>();
    if (!mpSound->mOpen()) {
      XTrace("movie: no sound output, the movie plays silent");
      mpSound.reset();
    }
  }
  if (mpSound) {
    CorruptCount corrupt(mpFormat, miCorruptPackets);
    mReadAheadForSound();
    mpSound->mStart();
  }
  mClock.mStart(mpSound.get());
  mStarted = true;
  return XMovie_Ok;
}

// Sets mEnded, which nothing clears, so mNextFrame answers XMovie_End from then on and mDamage
// starts reporting.
void FfmpegMovieStream::mStop() {
  mClock.mStop();
  if (mpSound) mpSound->mClose();
  mpSound.reset();
  mStarted = false;
  mEnded = true;
}

// Reads one packet. Video moves into mVideoQueue (dropped if no packet can be allocated), sound is
// decoded at once, and other streams are discarded. On the first read failure demuxing ends for
// good and the sound is told no data follows. Only a failure other than end of file is kept as
// damage.
bool FfmpegMovieStream::mReadPacket() {
  if (mDemuxEnded) return false;
  const int read = av_read_frame(mpFormat, mpPacket);
  if (read < 0) {
    mDemuxEnded = true;
    if (mpSound) mpSound->mEndOfData();
    if (mDamageSeen.empty() && read != AVERROR_EOF)
      mDamageSeen = "its stream cannot be read on (" + ErrorText(read) + ")";
    return false;
  }
  // A packet the file ends inside comes short and marked corrupt.
  mLastPacketCut = (mpPacket->flags & AV_PKT_FLAG_CORRUPT) != 0;
  // mLastPacketCut is overwritten by every packet, so it tells only of the last one read.
  if (mpPacket->stream_index == mVideoIndex) {
    PacketPtr kept(av_packet_alloc());
    if (kept) {
      av_packet_move_ref(kept.get(), mpPacket);
      mVideoQueue.push_back(std::move(kept));
    }
  } else if (mpPacket->stream_index == mAudioIndex && mpSound) {
    mDecodeSound(mpPacket);
  }
  // Releases sound and other packets; a video packet whose reference was moved is already empty.
  av_packet_unref(mpPacket);
  return true;
}

void FfmpegMovieStream::mReadAheadForSound() {
  // Reads until enough sound is queued, the picture queue is full, or the file is read out. The
  // queue limit caps memory when sound lies far behind the pictures.
  while (mpSound && mpSound->mQueuedFrames() < kSoundReadAhead && mVideoQueue.size() < kVideoQueueLimit &&
         mReadPacket()) {
  }
}

void FfmpegMovieStream::mDecodeSound(const AVPacket* packet) {
  // A packet the decoder refuses is dropped; every frame it does yield is converted and then
  // released.
  if (avcodec_send_packet(mpAudio, packet) < 0) return;
  while (avcodec_receive_frame(mpAudio, mpSoundFrame) == 0) {
    mResampleSound(mpSoundFrame);
    av_frame_unref(mpSoundFrame);
  }
}

void FfmpegMovieStream::mResampleSound(AVFrame* frame) {
  if (frame->sample_rate <= 0 || frame->sample_rate > kMaxSoundRate || frame->nb_samples <= 0 ||
      frame->ch_layout.nb_channels <= 0)
    return;
  // A stream may change its layout or rate on the way; the converter follows.
  if (!mpResample || frame->sample_rate != mResampleRate || frame->format != mResampleFormat ||
      av_channel_layout_compare(&frame->ch_layout, &mResampleLayout) != 0) {
    // Rebuilding clears mResampleRate first, so a converter that fails to build is tried again on
    // the next frame.
    swr_free(&mpResample);
    av_channel_layout_uninit(&mResampleLayout);
    mResampleRate = 0;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Output is always stereo signed 16-bit at XMOVIE_SOUND_RATE, whatever the source is.
    if (swr_alloc_set_opts2(&mpResample, &stereo, AV_SAMPLE_FMT_S16, XMOVIE_SOUND_RATE, &frame->ch_layout,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
        swr_init(mpResample) < 0) {
      swr_free(&mpResample);
      return;
    }
    if (av_channel_layout_copy(&mResampleLayout, &frame->ch_layout) < 0) {
      swr_free(&mpResample);
      return;
    }
    mResampleRate = frame->sample_rate;
    mResampleFormat = frame->format;
  }
  // Bounds the frames this input can yield, counting what the converter still holds. The scratch
  // holds that many frames of XMOVIE_SOUND_CHANNELS samples each.
  const int out = swr_get_out_samples(mpResample, frame->nb_samples);
  if (out <= 0) return;
  mSoundScratch.resize(static_cast<size_t>(out) * XMOVIE_SOUND_CHANNELS);
  auto* target = reinterpret_cast<uint8_t*>(mSoundScratch.data());
  const int made = swr_convert(mpResample, &target, out, const_cast<const uint8_t**>(frame->extended_data),
                               frame->nb_samples);
  if (made > 0) mpSound->mPush(mSoundScratch.data(), static_cast<size_t>(made));
}

// Empty until the stream ends. A recorded failure text wins, then a cut or broken ending, then any
// counted corrupt packet.
std::string FfmpegMovieStream::mDamage() const {
  if (!mEnded) return std::string();
  if (!mDamageSeen.empty()) return mDamageSeen;
  if (mLastPacketCut || mBrokenAtEnd) return "it ends inside its stream";
  return miCorruptPackets > 0 ? "its stream holds a packet cut short or damaged" : std::string();
}

// Returns true with a picture in mpPicture. When the decoder wants input it gets the next queued
// packet, reading the file if the queue is empty. Once the file is read out and the queue is
// empty, a null packet is sent once to flush the pictures still held; after that, false ends the
// stream.
bool FfmpegMovieStream::mDecodePicture() {
  for (;;) {
    const int received = avcodec_receive_frame(mpVideo, mpPicture);
    if (received == 0) {
      // A broken picture after the reader has hit end of file means the file ends inside it.
      if (mpPicture->decode_error_flags != 0 && mpFormat->pb && mpFormat->pb->eof_reached) mBrokenAtEnd = true;
      // Pictures with no size are dropped and the decoder is asked again.
      if (mpPicture->width > 0 && mpPicture->height > 0) return true;
      av_frame_unref(mpPicture);
      continue;
    }
    if (received != AVERROR(EAGAIN)) {
      // The end, or a decoder that gave up.
      if (received != AVERROR_EOF && mDamageSeen.empty())
        mDamageSeen = "its pictures stop decoding (" + ErrorText(received) + ")";
      return false;
    }
    while (mVideoQueue.empty() && mReadPacket()) {
    }
    if (!mVideoQueue.empty()) {
      PacketPtr packet = std::move(mVideoQueue.front());
      mVideoQueue.pop_front();
      avcodec_send_packet(mpVideo, packet.get());  // a damaged packet is passed over
    } else if (!mVideoFlushed) {
      mVideoFlushed = true;
      avcodec_send_packet(mpVideo, nullptr);
    } else {
      return false;
    }
  }
}

// Scales with nearest-pixel sampling to the size read at open, so a stream that changes size
// midway still fills the same width and height. The cached scaler is rebuilt only when its inputs
// change, and the scaler's frame only when the pixel format does.
bool FfmpegMovieStream::mConvert(uint8_t* pixels, int32_t pitch, XMoviePixels format) {
  const AVPixelFormat target = format == XMoviePixels::Rgb565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
  const auto width = static_cast<int>(mMovie.width);
  const auto height = static_cast<int>(mMovie.height);
  mpScale = sws_getCachedContext(mpScale, mpPicture->width, mpPicture->height,
                                 static_cast<AVPixelFormat>(mpPicture->format), width, height, target,
                                 SWS_POINT, nullptr, nullptr, nullptr);
  if (!mpScale) return false;
  if (!mpConverted || mpConverted->format != target) {
    av_frame_free(&mpConverted);
    mpConverted = av_frame_alloc();
    if (!mpConverted) return false;
    mpConverted->format = target;
    mpConverted->width = width;
    mpConverted->height = height;
    // Alignment 0: the library pads each row and the frame for its CPU.
    if (av_frame_get_buffer(mpConverted, 0) < 0) {
      av_frame_free(&mpConverted);
      return false;
    }
  }
  if (sws_scale(mpScale, mpPicture->data, mpPicture->linesize, 0, mpPicture->height, mpConverted->data,
                mpConverted->linesize) != height)
    return false;
  // The caller's rows get their pixels and nothing past them.
  const auto rowBytes = static_cast<size_t>(width) * 2;
  // Both target formats take two bytes per pixel.
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + static_cast<ptrdiff_t>(y) * pitch,
                mpConverted->data[0] + static_cast<ptrdiff_t>(y) * mpConverted->linesize[0], rowBytes);
  return true;
}

int32_t FfmpegMovieStream::mNextFrame(uint8_t* pixels, int32_t pitch, XMoviePixels format) {
  // The caller's rows must hold two bytes per pixel, so width 320 needs a pitch of at least 640.
  if (!pixels || pitch < static_cast<int32_t>(mMovie.width * 2)) return XMovie_BadFormat;
  if (mEnded) return XMovie_End;
  if (!mStarted) return XMovie_NotStarted;
  // Counts corrupt packets read while this picture is fetched.
  CorruptCount corrupt(mpFormat, miCorruptPackets);
  for (;;) {
    // Tops up the sound queue before each picture is decoded.
    if (mpSound) mReadAheadForSound();
    if (!mDecodePicture()) {
      mEnded = true;
      return XMovie_End;
    }
    ++mDecoded;
    // The stamp is converted to microseconds: 3600 in a 1/90000 base is 40000. Without a stamp or
    // a usable base, mTimes gets false and 0.
    const bool stamped = mpPicture->best_effort_timestamp != AV_NOPTS_VALUE;
    const AVRational base = mpFormat->streams[mVideoIndex]->time_base;
    int64_t stamp = 0;
    if (stamped && base.num > 0 && base.den > 0)
      stamp = av_rescale_q(mpPicture->best_effort_timestamp, base, AVRational{1, 1000000});
    const int64_t due = mTimes.mNext(stamped && base.num > 0 && base.den > 0, stamp);
    // A picture that is already late is dropped and counted, and the next one is decoded in its
    // place.
    if (mTimes.mLate(due, mClock.mNowUs())) {
      ++mSkipped;
      av_frame_unref(mpPicture);
      continue;
    }
    // Waits for the due time before converting, so the caller's pixels change only when the
    // picture is due.
    mClock.mWaitUntil(due);
    const bool converted = mConvert(pixels, pitch, format);
    av_frame_unref(mpPicture);
    if (!converted) {
      if (mDamageSeen.empty()) mDamageSeen = "its pictures cannot be converted";
      mEnded = true;
      return XMovie_End;
    }
    return XMovie_Ok;
  }
}

}  // namespace

// result receives the open code even on failure; a stream that failed to open is destroyed here
// and never returned.
std::unique_ptr<MovieStream> XOpenFfmpegMovie(const std::string& path, int32_t* result) {
  auto stream = std::make_unique<FfmpegMovieStream>();
  const int32_t opened = stream->mOpenFile(path);
  if (result) *result = opened;
  if (opened != XMovie_Ok) return nullptr;
  return stream;
}

std::unique_ptr<MovieStream> FfmpegMovieSource::mOpen(const std::string& path, int32_t* result) {
  return XOpenFfmpegMovie(path, result);
}

// The default movie service is a single static FFmpeg source.
template <>
MovieSource& XService<MovieSource>::mDefault() {
  static FfmpegMovieSource source;
  return source;
}

}  // namespace zarbo
