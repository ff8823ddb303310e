/*
 * Encodes a TestMovie into a file through FFmpeg and returns an error text, empty on success.
 * WriteTestMovie fills a Writer with every FFmpeg object, opens the video encoder (plus an MP2
 * encoder for MPEG-1 with a tone) and writes the header. For each frame it paints an RGB picture,
 * converts it to the encoder's pixel format and sends it, then sends the sine samples that reach
 * the end of that frame. Writer::mEncode drains an encoder into the interleaving muxer, and a null
 * frame at the end flushes both encoders before the trailer. Any early return leaves cleanup to
 * Writer's destructor.
 */
#include "content/movie_writer.h"

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace zarbo {

namespace {

// Builds the failure text as "what: message" from an FFmpeg error code.
std::string Describe(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

// Every pointer starts null so the destructor can run after a failure at any step and free just
// what was allocated so far.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* rgb = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  bool headerWritten = false;

  ~Writer() {
    sws_freeContext(scale);
    av_frame_free(&picture);
    av_frame_free(&rgb);
    av_frame_free(&sound);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // pb is set only once avio_open has succeeded, so the file is closed only if it was opened.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends a frame (null: flush) and writes every packet it gives.
  std::string mEncode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) return Describe("send frame", result);
    for (;;) {
      result = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder needs more input and EOF follows the last packet after a flush;
      // neither is an error.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return {};
      if (result < 0) return Describe("receive packet", result);
      // Packets carry encoder timestamps (1/fps for video, 1/44100 for sound), while the muxer may
      // have set another stream time base when it wrote the header.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);
      if (result < 0) return Describe("write packet", result);
    }
  }
};

// Each channel c gets the frame colour plus (x + y*(c+1) + index*7) & 63, wrapped to 0..255. For
// example, red 248 at x=10, y=0, index 1 gives 248+17 = 265, which becomes 9.
void PaintFrame(AVFrame* rgb, const TestMovie& movie, uint32_t index) {
  const std::array<uint8_t, 3> colour = movie.frames[index];
  for (int y = 0; y < rgb->height; ++y) {
    uint8_t* row = rgb->data[0] + static_cast<ptrdiff_t>(y) * rgb->linesize[0];
    for (int x = 0; x < rgb->width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int value = colour[c];
        if (movie.pattern) value = (value + ((x + y * (c + 1) + static_cast<int>(index) * 7) & 63)) & 255;
        row[3 * x + c] = static_cast<uint8_t>(value);
      }
    }
  }
}

}  // namespace

// Cycles through ten fixed colours, so count 12 gives the ten and then red and green again; only
// the first ten are distinct.
std::vector<std::array<uint8_t, 3>> TestMovieColours(uint32_t count) {
  static constexpr std::array<std::array<uint8_t, 3>, 10> kColours = {{{248, 0, 0},
                                                                       {0, 248, 0},
                                                                       {0, 0, 248},
                                                                       {248, 248, 0},
                                                                       {0, 248, 248},
                                                                       {248, 0, 248},
                                                                       {128, 128, 128},
                                                                       {248, 128, 0},
                                                                       {64, 0, 128},
                                                                       {200, 200, 200}}};
  std::vector<std::array<uint8_t, 3>> colours;
  for (uint32_t i = 0; i < count; ++i) colours.push_back(kColours[i % kColours.size()]);
  return colours;
}

std::string WriteTestMovie(const std::string& path, const TestMovie& movie) {
  const bool mpeg = movie.kind == TestMovie::Kind::Mpeg1;
  // The program stream muxer's notes on its buffer model are no failures of
  // the file; the level is put back afterwards.
  struct Quiet {
    // The member initialiser reads the current level before the constructor body lowers it, so the
    // destructor restores the caller's level.
    int level = av_log_get_level();
    Quiet() { av_log_set_level(AV_LOG_FATAL); }
    ~Quiet() { av_log_set_level(level); }
  } quiet;
  Writer w;
  int result = avformat_alloc_output_context2(&w.format, nullptr, mpeg ? "mpeg" : "avi", path.c_str());
  if (result < 0 || !w.format) return Describe("output", result);

  // A file needs at least one stream, and without pictures only an MPEG-1 with a tone has one.
  if (!movie.video && !(mpeg && movie.toneHz)) return "a movie without pictures needs sound";
  const AVCodec* videoCodec = avcodec_find_encoder(mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_RAWVIDEO);
  if (!videoCodec) return "no video encoder";
  // The video encoder is opened even when movie.video is false, because its width, height and
  // pixel format size the frames that are painted and converted below.
  w.video = avcodec_alloc_context3(videoCodec);
  w.video->width = static_cast<int>(movie.width);
  w.video->height = static_cast<int>(movie.height);
  // With a time base of 1/fps, a picture's pts is simply its frame index.
  w.video->time_base = AVRational{1, static_cast<int>(movie.framesPerSecond)};
  w.video->framerate = AVRational{static_cast<int>(movie.framesPerSecond), 1};
  // MPEG-1 takes YUV 4:2:0; the AVI stores raw BGR24, which the scaler produces from the painted
  // RGB24 frame.
  w.video->pix_fmt = mpeg ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR24;
  w.video->thread_count = 1;
  if (mpeg) {
    w.video->gop_size = 12;
    // B-frames make the encoder hold pictures back, which the null-frame flush at the end
    // releases.
    w.video->max_b_frames = 2;
    if (movie.pattern) {
      // Detailed pictures at a fixed quality.
      w.video->flags |= AV_CODEC_FLAG_QSCALE;
      // QSCALE with FF_QP2LAMBDA * 4 asks for quantiser 4. The bit rates work out at 160*120*40 =
      // 768000 bit/s with pattern and 160*120*6 = 115200 without.
      w.video->global_quality = FF_QP2LAMBDA * 4;
      w.video->bit_rate = static_cast<int64_t>(movie.width) * movie.height * 40;
    } else {
      w.video->bit_rate = static_cast<int64_t>(movie.width) * movie.height * 6;
    }
  }
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((result = avcodec_open2(w.video, videoCodec, nullptr)) < 0)
    return Describe("open video encoder", result);
  if (movie.video) {
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.videoStream->time_base = w.video->time_base;
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  }

  if (movie.toneHz && mpeg) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!audioCodec) return "no sound encoder";
    w.audio = avcodec_alloc_context3(audioCodec);
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = 44100;
    w.audio->bit_rate = 128000;
    w.audio->time_base = AVRational{1, 44100};
    // The sample loop writes the same value into both interleaved channels of each packed S16
    // sample.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&w.audio->ch_layout, &stereo);
    if ((result = avcodec_open2(w.audio, audioCodec, nullptr)) < 0)
      return Describe("open sound encoder", result);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audioStream->time_base = w.audio->time_base;
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
  }

  // The file is opened only after every stream is set up, since the header describes all of them.
  if ((result = avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    return Describe("create", result);
  if ((result = avformat_write_header(w.format, nullptr)) < 0) return Describe("header", result);

  w.packet = av_packet_alloc();
  w.picture = av_frame_alloc();
  w.rgb = av_frame_alloc();
  w.picture->format = w.video->pix_fmt;
  w.picture->width = w.video->width;
  w.picture->height = w.video->height;
  w.rgb->format = AV_PIX_FMT_RGB24;
  w.rgb->width = w.video->width;
  w.rgb->height = w.video->height;
  if (av_frame_get_buffer(w.picture, 0) < 0 || av_frame_get_buffer(w.rgb, 0) < 0) return "frame buffers";
  w.scale = sws_getContext(w.rgb->width, w.rgb->height, AV_PIX_FMT_RGB24, w.picture->width, w.picture->height,
                           w.video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!w.scale) return "converter";

  int64_t soundWritten = 0;
  // Total samples for the whole movie; for example, 25 frames at 25 fps give 44100.
  const int64_t soundTotal =
      static_cast<int64_t>(movie.frames.size()) * 44100 / static_cast<int64_t>(movie.framesPerSecond);
  if (w.audio) {
    w.sound = av_frame_alloc();
    w.sound->format = AV_SAMPLE_FMT_S16;
    // The encoder fixes how many samples each audio frame must carry, so every frame sent has that
    // count.
    w.sound->nb_samples = w.audio->frame_size;
    w.sound->sample_rate = 44100;
    av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
    if (av_frame_get_buffer(w.sound, 0) < 0) return "sound buffer";
  }
  for (uint32_t i = 0; i < movie.frames.size(); ++i) {
    // The encoder may still hold a reference to the last picture's buffer, so a fresh buffer is
    // taken when needed before the scaler overwrites it.
    if (av_frame_make_writable(w.picture) < 0) return "frame not writable";
    PaintFrame(w.rgb, movie, i);
    sws_scale(w.scale, w.rgb->data, w.rgb->linesize, 0, w.rgb->height, w.picture->data, w.picture->linesize);
    w.picture->pts = i;
    if (w.videoStream)
      if (std::string error = w.mEncode(w.video, w.videoStream, w.picture); !error.empty()) return error;
    // Sound up to the end of this frame.
    const int64_t until = static_cast<int64_t>(i + 1) * 44100 / static_cast<int64_t>(movie.framesPerSecond);
    // The target is (i+1)*44100/fps, for example 1764 after the first frame at 25 fps. Because
    // whole audio frames are sent, sound can run ahead of this target, and the last frame can pass
    // soundTotal.
    while (w.audio && soundWritten < until && soundWritten < soundTotal) {
      if (av_frame_make_writable(w.sound) < 0) return "sound not writable";
      auto* samples = reinterpret_cast<int16_t*>(w.sound->data[0]);
      for (int s = 0; s < w.sound->nb_samples; ++s) {
        // The phase comes from the absolute sample index, so the tone continues without jumps
        // across audio frames. The amplitude of 8000 stays well inside the int16 range.
        const double phase =
            2.0 * 3.14159265358979323846 * movie.toneHz * static_cast<double>(soundWritten + s) / 44100.0;
        const auto value = static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
        samples[2 * s] = samples[2 * s + 1] = value;
      }
      // The pts is counted in samples, matching the 1/44100 time base.
      w.sound->pts = soundWritten;
      soundWritten += w.sound->nb_samples;
      if (std::string error = w.mEncode(w.audio, w.audioStream, w.sound); !error.empty()) return error;
    }
  }
  // Flushing video before audio still yields an ordered file because av_interleaved_write_frame
  // buffers packets by timestamp.
  if (w.videoStream)
    if (std::string error = w.mEncode(w.video, w.videoStream, nullptr); !error.empty()) return error;
  if (w.audio)
    if (std::string error = w.mEncode(w.audio, w.audioStream, nullptr); !error.empty()) return error;
  if ((result = av_write_trailer(w.format)) < 0) return Describe("trailer", result);
  return {};
}

}  // namespace zarbo
