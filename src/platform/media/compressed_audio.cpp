/*
 * Converts compressed wave-format audio into interleaved 16-bit PCM. A fixed table maps each
 * format tag to a libavcodec decoder and says whether the codec works in fixed blocks; 4-bit IMA
 * ADPCM skips libavcodec and uses XImaAdpcmDecodeBlock. mOpen checks the requested PCM against
 * XAudioCodecSuggestPcm, sets up the decoder, and for block codecs learns the PCM size of one
 * block. mConvert then decodes whole blocks, or feeds stream codecs through a parser and drains
 * the decoder once the data has ended. mReset lets a stream start over.
 */
#include "platform/media/compressed_audio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

#include "platform/media/ima_adpcm.h"
#include "platform/media/media_log.h"

namespace zarbo {

namespace {

struct CodecEntry {
  uint16_t tag;
  AVCodecID id;
  bool block;  // whole blocks of block-align bytes, each decoding to the same number of samples
};

// Codecs marked as block codecs decode block by block with a fixed output size per block; MP3 is
// the only stream codec and goes through a parser.
constexpr CodecEntry kCodecs[] = {
    {XWaveFormatTag_MsAdpcm, AV_CODEC_ID_ADPCM_MS, true},
    {XWaveFormatTag_ImaAdpcm, AV_CODEC_ID_ADPCM_IMA_WAV, true},
    {XWaveFormatTag_ALaw, AV_CODEC_ID_PCM_ALAW, true},
    {XWaveFormatTag_MuLaw, AV_CODEC_ID_PCM_MULAW, true},
    {XWaveFormatTag_Gsm610, AV_CODEC_ID_GSM_MS, true},
    {XWaveFormatTag_MpegLayer3, AV_CODEC_ID_MP3, false},
};

const CodecEntry* FindCodec(uint16_t tag) {
  for (const CodecEntry& entry : kCodecs)
    if (entry.tag == tag) return &entry;
  return nullptr;
}

constexpr uint32_t kMaxRate = 192000;
// No block of any codec decodes to more samples than this.
constexpr uint32_t kMaxSamplesPerBlock = 1u << 20;

int16_t ClampToS16(double value) {
  // A NaN compares unequal to itself, so it becomes silence.
  if (!(value == value)) return 0;  // NaN
  // Full scale 1.0 maps to 32767 and -1.0 to -32768, and values beyond clip; for example, 1.5
  // gives 32767 and 0.25 gives 8192.
  double scaled = value * 32768.0;
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<int16_t>(std::lrint(scaled));
}

// One sample of a decoded frame as 16-bit PCM.
int16_t SampleToS16(AVSampleFormat packed, const uint8_t* p) {
  switch (packed) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit samples are centred on 128, so 0 gives -32768, 128 gives 0 and 255 gives
      // 32512.
      return static_cast<int16_t>((int32_t(p[0]) - 128) * 256);
    case AV_SAMPLE_FMT_S16: {
      int16_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case AV_SAMPLE_FMT_S32: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<int16_t>(v >> 16);
    }
    case AV_SAMPLE_FMT_S64: {
      int64_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<int16_t>(v >> 48);
    }
    case AV_SAMPLE_FMT_FLT: {
      float v;
      std::memcpy(&v, p, sizeof v);
      return ClampToS16(v);
    }
    case AV_SAMPLE_FMT_DBL: {
      double v;
      std::memcpy(&v, p, sizeof v);
      return ClampToS16(v);
    }
    default:
      // Any other format gives silence.
      return 0;
  }
}

}  // namespace

struct XAudioCodecStream::State {
  const CodecEntry* codec = nullptr;
  AVCodecContext* context = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  bool ownIma = false;  // 4-bit IMA ADPCM, decoded here rather than by libavcodec
  uint16_t channels = 0;
  uint32_t blockAlign = 1;
  uint32_t bytesPerBlock = 0;   // block codecs: PCM bytes of one block
  bool drained = false;         // a stream codec was told the data ended
  std::vector<uint8_t> padded;  // input with the padding FFmpeg's readers may touch

  ~State() {
    if (parser) av_parser_close(parser);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
  }

  // Appends a decoded frame to `out` as interleaved 16-bit samples of the
  // stream's channel count; a frame with fewer channels repeats its last one.
  void mAppendFrame(std::vector<uint8_t>& out) const {
    // A frame that reports no channel layout is taken to have the stream's channel count.
    const int frameChannels = frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : channels;
    const AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
    const AVSampleFormat packed = av_get_packed_sample_fmt(format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int bytes = av_get_bytes_per_sample(format);
    if (bytes <= 0 || frame->nb_samples <= 0 || !frame->extended_data) return;
    const size_t samples = size_t(frame->nb_samples);
    const size_t start = out.size();
    // Output grows by 2 bytes per sample per stream channel; for example, 1152 stereo samples add
    // 4608 bytes.
    out.resize(start + samples * channels * 2);
    uint8_t* write = out.data() + start;
    for (size_t i = 0; i < samples; ++i) {
      for (int c = 0; c < channels; ++c) {
        // In a stereo stream, a mono frame feeds channel 0 to both outputs, and a frame with more
        // channels than the stream loses the extra ones.
        const int from = std::min(c, frameChannels - 1);
        // A planar format keeps one plane per channel, while a packed format interleaves all
        // channels in plane 0.
        const uint8_t* p =
            planar ? frame->extended_data[from] + i * size_t(bytes)
                   : frame->extended_data[0] + (i * size_t(frameChannels) + size_t(from)) * size_t(bytes);
        const uint16_t v = static_cast<uint16_t>(SampleToS16(packed, p));
        *write++ = uint8_t(v);
        *write++ = uint8_t(v >> 8);
      }
    }
  }

  // Takes every frame the decoder has ready.
  int mReceive(std::vector<uint8_t>& out) {
    for (;;) {
      int result = avcodec_receive_frame(context, frame);
      // EAGAIN means the decoder wants more input and EOF means it is drained; both end this batch
      // normally.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return XAudioCodecResult_Ok;
      if (result < 0) return XAudioCodecResult_Failed;
      mAppendFrame(out);
      av_frame_unref(frame);
    }
  }

  // Decodes one packet (null: the end of the data) into `out`.
  int mDecode(const uint8_t* data, uint32_t size, std::vector<uint8_t>& out) {
    int result;
    if (data) {
      av_packet_unref(packet);
      if (av_new_packet(packet, int(size)) < 0) return XAudioCodecResult_NoMemory;
      std::memcpy(packet->data, data, size);
      result = avcodec_send_packet(context, packet);
    } else {
      // A null packet tells the decoder the input has ended, so it gives up any frames it still
      // holds.
      result = avcodec_send_packet(context, nullptr);
    }
    // EOF from the send means the decoder was already drained, which does not count as a failure
    // here.
    if (result < 0 && result != AVERROR_EOF) {
      // A damaged packet: whatever the decoder already holds is still good.
      mReceive(out);
      return XAudioCodecResult_Failed;
    }
    return mReceive(out);
  }

  // One block: exactly bytesPerBlock bytes, silence where it does not decode.
  void mDecodeBlock(const uint8_t* data, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    if (ownIma) {
      // The block's output is zero-filled first and wiped back to silence if the block does not
      // decode, so the output always grows by exactly bytesPerBlock.
      out.resize(start + bytesPerBlock, 0);
      if (!XImaAdpcmDecodeBlock(data, blockAlign, channels, out.data() + start))
        std::fill(out.begin() + ptrdiff_t(start), out.end(), 0);
      return;
    }
    // A failed decode drops what it appended, and the resize then pads with silence or truncates,
    // so every block yields exactly bytesPerBlock bytes.
    if (mDecode(data, blockAlign, out) != XAudioCodecResult_Ok) out.resize(start);
    out.resize(start + bytesPerBlock, 0);
  }

  bool mOpenParser() {
    if (parser) av_parser_close(parser);
    parser = av_parser_init(codec->id);
    return parser != nullptr;
  }
};

int XAudioCodecSuggestPcm(const XWaveFormat& source, XWaveFormat& pcm) {
  if (!FindCodec(source.formatTag)) return XAudioCodecResult_NoCodec;
  // Only mono or stereo audio up to 192000 Hz with a non-zero block align is accepted.
  if (source.channels < 1 || source.channels > 2 || source.samplesPerSec < 1 ||
      source.samplesPerSec > kMaxRate || source.blockAlign == 0)
    return XAudioCodecResult_BadFormat;
  pcm = XWaveFormat{};
  pcm.formatTag = XWaveFormatTag_Pcm;
  pcm.channels = source.channels;
  pcm.samplesPerSec = source.samplesPerSec;
  pcm.bitsPerSample = 16;
  // Stereo at 22050 Hz gives a block align of 4 and 88200 bytes a second.
  pcm.blockAlign = uint16_t(source.channels * 2);
  pcm.avgBytesPerSec = source.samplesPerSec * pcm.blockAlign;
  return XAudioCodecResult_Ok;
}

XAudioCodecStream::XAudioCodecStream(std::unique_ptr<State> state) : mpState(std::move(state)) {}
XAudioCodecStream::~XAudioCodecStream() = default;

int XAudioCodecStream::mOpen(const XWaveFormat& source, const XWaveFormat& pcm,
                             std::unique_ptr<XAudioCodecStream>& stream) {
  // The stream is cleared first, so on any failure the caller holds no stream.
  stream.reset();
  XWaveFormat expected;
  int result = XAudioCodecSuggestPcm(source, expected);
  if (result != XAudioCodecResult_Ok) return result;
  // Only the tag, channels, rate and bit depth are compared; the block align and byte rate are
  // not.
  if (pcm.formatTag != expected.formatTag || pcm.channels != expected.channels ||
      pcm.samplesPerSec != expected.samplesPerSec || pcm.bitsPerSample != expected.bitsPerSample)
    return XAudioCodecResult_BadFormat;
  XMediaRouteLog();

  auto state = std::make_unique<State>();
  state->codec = FindCodec(source.formatTag);
  state->channels = source.channels;
  // Only 4-bit IMA is decoded here; IMA at other bit depths goes to libavcodec like the other
  // codecs.
  if (source.formatTag == XWaveFormatTag_ImaAdpcm && source.bitsPerSample == 4) {
    const uint32_t samples = XImaAdpcmSamplesPerBlock(source.blockAlign, source.channels);
    if (samples == 0) return XAudioCodecResult_BadFormat;
    state->ownIma = true;
    state->blockAlign = source.blockAlign;
    state->bytesPerBlock = samples * source.channels * 2;
    stream.reset(new XAudioCodecStream(std::move(state)));
    return XAudioCodecResult_Ok;
  }
  const AVCodec* decoder = avcodec_find_decoder(state->codec->id);
  if (!decoder) return XAudioCodecResult_NoCodec;
  state->context = avcodec_alloc_context3(decoder);
  state->packet = av_packet_alloc();
  state->frame = av_frame_alloc();
  // Returning here destroys the State, whose destructor frees whatever was allocated.
  if (!state->context || !state->packet || !state->frame) return XAudioCodecResult_NoMemory;
  AVCodecContext* context = state->context;
  context->sample_rate = int(source.samplesPerSec);
  av_channel_layout_default(&context->ch_layout, source.channels);
  context->block_align = source.blockAlign;
  context->bits_per_coded_sample = source.bitsPerSample;
  context->bit_rate = int64_t(source.avgBytesPerSec) * 8;
  if (!source.extra.empty()) {
    context->extradata =
        static_cast<uint8_t*>(av_mallocz(source.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) return XAudioCodecResult_NoMemory;
    std::memcpy(context->extradata, source.extra.data(), source.extra.size());
    context->extradata_size = int(source.extra.size());
  }
  if (avcodec_open2(context, decoder, nullptr) < 0) return XAudioCodecResult_BadFormat;

  if (state->codec->block) {
    // The samples of one block, found by decoding a block of zeros (valid in
    // every block codec); the decoder then starts afresh.
    state->blockAlign = source.blockAlign;
    std::vector<uint8_t> zeros(state->blockAlign, 0);
    std::vector<uint8_t> probe;
    if (state->mDecode(zeros.data(), state->blockAlign, probe) != XAudioCodecResult_Ok)
      return XAudioCodecResult_BadFormat;
    const size_t frameBytes = size_t(source.channels) * 2;
    // For example, a stereo probe of 2048 bytes is 512 frames of 4 bytes each, so bytesPerBlock
    // becomes 2048.
    const size_t samples = probe.size() / frameBytes;
    if (samples == 0 || samples > kMaxSamplesPerBlock) return XAudioCodecResult_BadFormat;
    state->bytesPerBlock = uint32_t(samples * frameBytes);
    // The flush clears what the zero block left in the decoder, so real data starts from a fresh
    // state.
    avcodec_flush_buffers(context);
  } else {
    state->blockAlign = 1;
    if (!state->mOpenParser()) return XAudioCodecResult_NoCodec;
  }
  stream.reset(new XAudioCodecStream(std::move(state)));
  return XAudioCodecResult_Ok;
}

bool XAudioCodecStream::mIsBlockCodec() const {
  return mpState->codec->block;
}
uint32_t XAudioCodecStream::mBlockAlign() const {
  return mpState->blockAlign;
}

int XAudioCodecStream::mSize(uint32_t sourceBytes, uint32_t& pcmBytes) const {
  pcmBytes = 0;
  if (!mpState->codec->block) return XAudioCodecResult_SizeUnknown;
  // Only whole blocks count: 1000 source bytes with a block align of 256 and 1024 PCM bytes per
  // block give 3 blocks, or 3072 bytes; a result past 32 bits fails.
  const uint64_t bytes = uint64_t(sourceBytes / mpState->blockAlign) * mpState->bytesPerBlock;
  if (bytes > std::numeric_limits<uint32_t>::max()) return XAudioCodecResult_Failed;
  pcmBytes = uint32_t(bytes);
  return XAudioCodecResult_Ok;
}

int XAudioCodecStream::mConvert(const uint8_t* source, uint32_t length, bool end, std::vector<uint8_t>& pcm,
                                uint32_t& used) {
  State& s = *mpState;
  pcm.clear();
  used = 0;
  if (s.codec->block) {
    // used covers only whole blocks, so a trailing partial block is left unconsumed.
    const uint32_t blocks = length / s.blockAlign;
    pcm.reserve(size_t(blocks) * s.bytesPerBlock);
    for (uint32_t b = 0; b < blocks; ++b) s.mDecodeBlock(source + size_t(b) * s.blockAlign, pcm);
    used = blocks * s.blockAlign;
    return XAudioCodecResult_Ok;
  }

  // After draining, or without a parser, input is accepted and discarded.
  if (s.drained || !s.parser) {
    used = length;
    return XAudioCodecResult_Ok;
  }
  // The input is copied into a buffer with zeroed padding past its end, which the parser and
  // decoder may read.
  s.padded.assign(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  if (length) std::memcpy(s.padded.data(), source, length);
  const uint8_t* at = s.padded.data();
  uint32_t left = length;
  while (left > 0) {
    uint8_t* frameData = nullptr;
    int frameSize = 0;
    int taken = av_parser_parse2(s.parser, s.context, &frameData, &frameSize, at, int(left), AV_NOPTS_VALUE,
                                 AV_NOPTS_VALUE, 0);
    // A parser error, or a count larger than the input, stops parsing, yet the whole input is
    // still reported as used.
    if (taken < 0 || uint32_t(taken) > left) break;
    at += taken;
    left -= uint32_t(taken);
    if (frameSize > 0) s.mDecode(frameData, uint32_t(frameSize), pcm);  // a bad frame is skipped
    // No progress and no frame means nothing more can be taken from this input.
    if (taken == 0 && frameSize == 0) break;
  }
  used = length;
  if (end) {
    uint8_t* frameData = nullptr;
    int frameSize = 0;
    // Parsing with no input flushes the last frame the parser held, and a null packet then drains
    // the decoder.
    av_parser_parse2(s.parser, s.context, &frameData, &frameSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE,
                     0);
    if (frameSize > 0) s.mDecode(frameData, uint32_t(frameSize), pcm);
    s.mDecode(nullptr, 0, pcm);
    s.drained = true;
  }
  return XAudioCodecResult_Ok;
}

void XAudioCodecStream::mReset() {
  State& s = *mpState;
  // Flushing the decoder and, for stream codecs, replacing the parser lets a drained stream take
  // input again.
  if (s.context) avcodec_flush_buffers(s.context);
  if (!s.codec->block) s.mOpenParser();
  s.drained = false;
}

}  // namespace zarbo
