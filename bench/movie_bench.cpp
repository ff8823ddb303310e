// A 640 x 480 MPEG-1 movie at 25 frames per second played onto an 800 x 600
// 5-6-5 primary surface: decoding, conversion and the stretching blit of one
// frame against the 40 ms a frame may take; beside it libswscale's
// conversion of one decoded picture alone, and memcpy of the primary's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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

// The first picture of the movie decoded with plain libavcodec (the peer's input).
struct DecodedPicture {
  AVFrame* frame = nullptr;
  ~DecodedPicture() { av_frame_free(&frame); }
};

bool DecodeFirstPicture(DecodedPicture& out) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0) return false;
  bool ok = false;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  out.frame = av_frame_alloc();
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder =
        index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    if (decoder && (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0) {
      while (!ok && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
          ok = avcodec_receive_frame(codec, out.frame) == 0;
        av_packet_unref(packet);
      }
      if (!ok && avcodec_send_packet(codec, nullptr) >= 0) ok = avcodec_receive_frame(codec, out.frame) == 0;
    }
  }
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return ok;
}

SwsContext* PeerConverter(const AVFrame* frame) {
  return sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                        static_cast<int>(kMovieW), static_cast<int>(kMovieH), AV_PIX_FMT_RGB565LE, SWS_POINT,
                        nullptr, nullptr, nullptr);
}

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

void BM_SwscaleConversionAlone(benchmark::State& state) {
  DecodedPicture picture;
  if (!DecodeFirstPicture(picture)) {
    bench::Refuse(state, "the peer cannot decode the movie");
    return;
  }
  SwsContext* converter = PeerConverter(picture.frame);
  std::vector<uint16_t> peer(static_cast<size_t>(kMovieW) * kMovieH);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(peer.data())};
  int pitches[4] = {static_cast<int>(kMovieW * 2)};
  // Once: the peer draws what the stream draws for the same picture.
  {
    HeadlessBackend backend;
    std::vector<uint16_t> ours(peer.size());
    auto stream = StartMovie();
    sws_scale(converter, picture.frame->data, picture.frame->linesize, 0, picture.frame->height, planes,
              pitches);
    if (!stream ||
        stream->mNextFrame(reinterpret_cast<uint8_t*>(ours.data()), kMovieW * 2, XMoviePixels::Rgb565) !=
            XMovie_Ok ||
        ours != peer) {
      sws_freeContext(converter);
      bench::Refuse(state, "the peer's picture differs from the stream's");
      return;
    }
  }
  for (auto _ : state) {
    sws_scale(converter, picture.frame->data, picture.frame->linesize, 0, picture.frame->height, planes,
              pitches);
    benchmark::ClobberMemory();
  }
  sws_freeContext(converter);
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

// Ours against libswscale's conversion alone (what a frame costs at the
// least once decoded) and memcpy of the primary's bytes; the 40 ms budget of
// a frame at 25 frames per second is read off the times.
ZARBO_COMPARE("movie frame: decode, convert, stretch", "BM_MovieFrameDecodeConvertBlit",
              "BM_SwscaleConversionAlone", "BM_MemcpyPrimary");
ZARBO_COMPARE("movie frame: decode, convert", "BM_MovieFrameDecodeConvert", "BM_SwscaleConversionAlone",
              "BM_MemcpyPrimary");

BENCHMARK(BM_MovieFrameDecodeConvertBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieFrameDecodeConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwscaleConversionAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyPrimary)->Unit(benchmark::kMillisecond);
