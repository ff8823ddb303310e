// A 640 x 480 MPEG-1 movie at 25 frames per second played onto an 800 x 600
// 5-6-5 primary surface: decoding, conversion and the stretching blit of one
// frame against the 40 ms a frame may take (the budget) and memcpy of the
// primary's bytes; decoding and conversion alone against the peer, a plain
// libavcodec decode and sws_scale loop into the same 5-6-5 frame (checked
// once to give the same pixels, frame by frame), and memcpy of the frame's
// bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/headless/headless_backend.h"
#include "platform/movie/ffmpeg_movie.h"
#include "content/movie_writer.h"
#include "support/ratios.h"
#include "support/temp_dir.h"

using namespace zarbo;

namespace {

constexpr uint32_t kMovieW = 640, kMovieH = 480, kFrames = 50;
constexpr uint32_t kScreenW = 800, kScreenH = 600;

// The movie, written once.
const std::string& MoviePath() {
  static TempDir dir;
  static const std::string path = [] {
    TestMovie movie;
    movie.width = kMovieW;
    movie.height = kMovieH;
    movie.frames = TestMovieColours(kFrames);
    movie.pattern = true;
    const std::string file = dir.mFile("bench.mpg");
    if (!WriteTestMovie(file, movie).empty()) return std::string();
    return file;
  }();
  return path;
}

// The peer: the movie decoded with plain libavcodec, each picture converted
// by sws_scale into a 640 x 480 5-6-5 frame.
class PeerPlayer {
 public:
  PeerPlayer() {
    mPacket = av_packet_alloc();
    mPicture = av_frame_alloc();
    if (avformat_open_input(&mFormat, MoviePath().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(mFormat, nullptr) < 0)
      return;
    mStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder =
        mStream >= 0 ? avcodec_find_decoder(mFormat->streams[mStream]->codecpar->codec_id) : nullptr;
    mOpen = decoder && (mCodec = avcodec_alloc_context3(decoder)) &&
            avcodec_parameters_to_context(mCodec, mFormat->streams[mStream]->codecpar) >= 0 &&
            avcodec_open2(mCodec, decoder, nullptr) >= 0;
  }
  ~PeerPlayer() {
    sws_freeContext(mConverter);
    av_frame_free(&mPicture);
    av_packet_free(&mPacket);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
  }
  PeerPlayer(const PeerPlayer&) = delete;
  PeerPlayer& operator=(const PeerPlayer&) = delete;

  // The next picture into `to` (640 x 480 5-6-5); false at the end.
  bool mNext(uint16_t* to) {
    if (!mOpen || !mDecode()) return false;
    mConverter = sws_getCachedContext(mConverter, mPicture->width, mPicture->height,
                                      static_cast<AVPixelFormat>(mPicture->format), static_cast<int>(kMovieW),
                                      static_cast<int>(kMovieH), AV_PIX_FMT_RGB565LE, SWS_POINT, nullptr,
                                      nullptr, nullptr);
    if (!mConverter) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(to)};
    int pitches[4] = {static_cast<int>(kMovieW * 2)};
    return sws_scale(mConverter, mPicture->data, mPicture->linesize, 0, mPicture->height, planes, pitches) >
           0;
  }

 private:
  bool mDecode() {
    for (;;) {
      const int got = avcodec_receive_frame(mCodec, mPicture);
      if (got == 0) return true;
      if (got != AVERROR(EAGAIN) || mDrained) return false;
      if (av_read_frame(mFormat, mPacket) < 0) {
        mDrained = true;
        if (avcodec_send_packet(mCodec, nullptr) < 0) return false;
        continue;
      }
      if (mPacket->stream_index == mStream) avcodec_send_packet(mCodec, mPacket);
      av_packet_unref(mPacket);
    }
  }

  AVFormatContext* mFormat = nullptr;
  AVCodecContext* mCodec = nullptr;
  AVPacket* mPacket = nullptr;
  AVFrame* mPicture = nullptr;
  SwsContext* mConverter = nullptr;
  int mStream = -1;
  bool mOpen = false;
  bool mDrained = false;
};

struct Screen {
  HeadlessBackend backend;
  XDisplaySurface* primary = nullptr;
  XDisplaySurface* sample = nullptr;
  Screen() {
    XDisplaySurfaceRequest request;
    request.caps = XDisplaySurface_Primary;
    request.width = kScreenW;
    request.height = kScreenH;
    primary = backend.mDisplay.mCreateSurface(request);
    XDisplaySurfaceRequest offScreen;
    offScreen.caps = XDisplaySurface_OffScreen | XDisplaySurface_SystemMemory;
    offScreen.width = kMovieW;
    offScreen.height = kMovieH;
    sample = backend.mDisplay.mCreateSurface(offScreen);
  }
  // One frame of the player: decode and convert into the sample, stretch onto the primary.
  int32_t mFrame(MovieStream& stream) {
    XDisplaySurfaceDesc desc;
    if (backend.mDisplay.mLock(sample, &desc) != XDisplay_Ok) return XMovie_Failed;
    const int32_t result = stream.mNextFrame(desc.pixels, desc.pitch, XMoviePixels::Rgb565);
    backend.mDisplay.mUnlock(sample);
    if (result != XMovie_Ok) return result;
    const XDisplayRect whole{0, 0, static_cast<int32_t>(kScreenW), static_cast<int32_t>(kScreenH)};
    return backend.mDisplay.mBlit(primary, &whole, sample, nullptr, 0) == XDisplay_Ok ? XMovie_Ok
                                                                                      : XMovie_Failed;
  }
};

std::unique_ptr<MovieStream> StartMovie() {
  int32_t result = 0;
  auto stream = XOpenFfmpegMovie(MoviePath(), &result);
  if (stream) stream->mStart();
  return stream;
}

void BM_MovieFrameDecodeConvertBlit(benchmark::State& state) {
  Screen screen;
  auto stream = StartMovie();
  if (!stream || !screen.primary || !screen.sample) {
    state.SkipWithError("no movie or no surfaces");
    return;
  }
  for (auto _ : state) {
    if (screen.mFrame(*stream) != XMovie_Ok) {
      state.PauseTiming();
      stream = StartMovie();
      state.ResumeTiming();
      if (!stream || screen.mFrame(*stream) != XMovie_Ok) {
        state.SkipWithError("the movie does not play");
        return;
      }
    }
    benchmark::ClobberMemory();
  }
}

void BM_MovieFrameDecodeConvert(benchmark::State& state) {
  std::vector<uint16_t> pixels(static_cast<size_t>(kMovieW) * kMovieH);
  HeadlessBackend backend;
  auto stream = StartMovie();
  if (!stream) {
    state.SkipWithError("no movie");
    return;
  }
  for (auto _ : state) {
    if (stream->mNextFrame(reinterpret_cast<uint8_t*>(pixels.data()), kMovieW * 2, XMoviePixels::Rgb565) !=
        XMovie_Ok) {
      state.PauseTiming();
      stream = StartMovie();
      state.ResumeTiming();
      if (!stream) return;
    }
    benchmark::ClobberMemory();
  }
}

void BM_PeerDecodeConvert(benchmark::State& state) {
  std::vector<uint16_t> peer(static_cast<size_t>(kMovieW) * kMovieH);
  // Once: the peer draws what the stream draws, frame by frame, to the end.
  {
    HeadlessBackend backend;
    PeerPlayer player;
    std::vector<uint16_t> ours(peer.size());
    auto stream = StartMovie();
    uint32_t frames = 0;
    while (stream && stream->mNextFrame(reinterpret_cast<uint8_t*>(ours.data()), kMovieW * 2,
                                        XMoviePixels::Rgb565) == XMovie_Ok) {
      if (!player.mNext(peer.data()) || ours != peer)
        return bench::Refuse(state,
                             "the peer's frame " + std::to_string(frames) + " differs from the stream's");
      ++frames;
    }
    if (frames != kFrames || player.mNext(peer.data()))
      return bench::Refuse(state, "the peer and the stream give other numbers of frames");
  }
  auto player = std::make_unique<PeerPlayer>();
  for (auto _ : state) {
    if (!player->mNext(peer.data())) {
      state.PauseTiming();
      player = std::make_unique<PeerPlayer>();
      state.ResumeTiming();
      if (!player->mNext(peer.data())) return bench::Refuse(state, "the peer does not play");
    }
    benchmark::ClobberMemory();
  }
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kMovieW} * kMovieH * 2, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}

void BM_MemcpyPrimary(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kScreenW} * kScreenH * 2, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}

}  // namespace

// The whole frame has no peer here (a library player would stretch with its
// own filter): its 40 ms budget and memcpy of the primary's bytes. Decoding
// and conversion alone meet the plain libavcodec and sws_scale loop.
ZARBO_COMPARE("movie frame: decode, convert, stretch", "BM_MovieFrameDecodeConvertBlit", "",
              "BM_MemcpyPrimary");
static const bench::ComparisonLine kFrameBudget(bench::Comparison{
    "movie frame: decode, convert, stretch", "BM_MovieFrameDecodeConvertBlit", "", "", "", 0.04});
ZARBO_COMPARE("movie frame: decode, convert", "BM_MovieFrameDecodeConvert", "BM_PeerDecodeConvert",
              "BM_MemcpyFrame");

BENCHMARK(BM_MovieFrameDecodeConvertBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieFrameDecodeConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDecodeConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPrimary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);
