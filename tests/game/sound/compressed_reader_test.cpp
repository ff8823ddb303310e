// The compressed reader: decoded samples against reference codecs, exact
// sizes, reads of any length, rewinding and the end of the data.
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "sound_reader_fixture.h"
#include "content/audio_reference.h"

namespace zarbo {
namespace {

// Pseudo-random IMA ADPCM blocks: any nibbles, a first sample and a valid step
// index per channel.
std::vector<uint8_t> HandMadeImaBlocks(uint32_t blocks, uint32_t blockAlign, uint16_t channels) {
  // Each block is filled with generator bytes, then each channel's 4-byte header gets a step index
  // below 89 and a zero reserved byte; the header's first two bytes stay random and act as the
  // starting sample.
  std::vector<uint8_t> out(size_t(blocks) * blockAlign);
  uint32_t seed = 12345;
  auto next = [&seed] {
    // A linear congruential step from a fixed seed, so equal arguments always give the same bytes;
    // bits 16 to 23 of the state become the byte.
    seed = seed * 1103515245u + 12345u;
    return uint8_t(seed >> 16);
  };
  for (uint32_t b = 0; b < blocks; ++b) {
    uint8_t* block = out.data() + size_t(b) * blockAlign;
    for (uint32_t i = 0; i < blockAlign; ++i) block[i] = next();
    for (uint16_t c = 0; c < channels; ++c) {
      block[c * 4 + 2] = uint8_t(next() % 89);
      block[c * 4 + 3] = 0;
    }
  }
  return out;
}

// Fills frames × channels interleaved samples with a sine of amplitude 8000, at 440 Hz on channel
// 0 and 660 Hz on channel 1.
std::vector<int16_t> Tone(size_t frames, uint16_t channels, uint32_t rate) {
  std::vector<int16_t> out(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (uint16_t c = 0; c < channels; ++c)
      out[i * channels + c] =
          int16_t(std::lrint(8000.0 * std::sin(2 * M_PI * (440.0 + 220.0 * c) * double(i) / rate)));
  return out;
}

TEST_F(SoundReaderTest, ImaAdpcmDecodesSampleForSampleLikeTheReference) {
  struct Case {
    uint16_t channels;
    uint16_t blockAlign;
  };
  for (Case c : {Case{1, 36}, Case{2, 72}, Case{1, 256}, Case{2, 2048}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, blocks of " << c.blockAlign);
    // For 36-byte blocks this gives 9000 / 36 + 3 = 253 blocks; for 2048-byte blocks, 4 + 3 = 7.
    const uint32_t blocks = 9000 / c.blockAlign + 3;  // more than two source blocks
    const std::vector<uint8_t> data = HandMadeImaBlocks(blocks, c.blockAlign, c.channels);
    const XWaveFormat ima = XTestImaAdpcmFormat(22050, c.channels, c.blockAlign);
    const std::string path = mWrite("ima.wav", XTestWaveFile(ima, data));
    XWaveFormat format;
    std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
    ASSERT_NE(reader, nullptr);
    // The reader presents the IMA data as 16-bit PCM with the source rate and channel count.
    EXPECT_EQ(format, XTestPcmFormat(22050, c.channels, 16));
    std::vector<int16_t> expected;
    // The reference decodes one block at a time, so the reader must match it sample for sample
    // across block boundaries.
    for (uint32_t b = 0; b < blocks; ++b) {
      std::vector<int16_t> block =
          XTestImaDecodeBlock(data.data() + size_t(b) * c.blockAlign, c.blockAlign, c.channels);
      expected.insert(expected.end(), block.begin(), block.end());
    }
    // mSize counts bytes, two per decoded sample.
    EXPECT_EQ(reader->mSize(), expected.size() * 2);
    EXPECT_EQ(mSamples(mReadAll(*reader, 4096)), expected);
  }
}

TEST_F(SoundReaderTest, G711DecodesEveryCodeLikeTheTables) {
  // One file holding each of the 256 one-byte codes once decodes to 256 samples, 512 bytes, so
  // every table entry gets checked.
  std::vector<uint8_t> codes(256);
  for (int i = 0; i < 256; ++i) codes[i] = uint8_t(i);
  for (uint16_t tag : {uint16_t(XWaveFormatTag_ALaw), uint16_t(XWaveFormatTag_MuLaw)}) {
    SCOPED_TRACE(tag);
    const std::string path = mWrite("g711.wav", XTestWaveFile(XTestG711Format(tag, 8000, 1), codes));
    XWaveFormat format;
    std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->mSize(), 512u);
    const std::vector<int16_t> samples = mSamples(mReadAll(*reader, 512));
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(samples[i],
                tag == XWaveFormatTag_ALaw ? XTestALawToLinear(uint8_t(i)) : XTestMuLawToLinear(uint8_t(i)))
          << "code " << i;
  }
}

// A tone through libavcodec's MS ADPCM encoder: its blocks and format record.
struct Encoded {
  XWaveFormat format;
  std::vector<uint8_t> data;
  // Both counts stay 0 when the encoder is missing or does not open, which the callers' assertions
  // on blocks catch.
  uint32_t blocks = 0;
  uint32_t samplesPerBlock = 0;
};

Encoded EncodeMsAdpcm(const std::vector<int16_t>& tone, uint16_t channels, uint32_t rate) {
  Encoded out;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ADPCM_MS);
  if (!codec) return out;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = int(rate);
  av_channel_layout_default(&context->ch_layout, channels);
  // The encoder's first listed sample format is used; the fill loop below writes it as 16-bit
  // samples, planar or interleaved.
  context->sample_fmt = codec->sample_fmts[0];
  if (avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return out;
  }
  const bool planar = av_sample_fmt_is_planar(context->sample_fmt);
  out.samplesPerBlock = uint32_t(context->frame_size);
  // Tone frames past the last whole block of frame_size samples are left out.
  out.blocks = uint32_t(tone.size() / channels / out.samplesPerBlock);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  for (uint32_t b = 0; b < out.blocks; ++b) {
    frame->nb_samples = context->frame_size;
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    // A new buffer is needed for each block, because av_frame_unref after sending releases the
    // previous one.
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frame->nb_samples; ++i) {
      for (uint16_t c = 0; c < channels; ++c) {
        const int16_t s = tone[(size_t(b) * out.samplesPerBlock + i) * channels + c];
        // Planar formats give each channel its own plane indexed by i; interleaved ones put
        // channel c of frame i at i × channels + c.
        int16_t* plane = reinterpret_cast<int16_t*>(frame->data[planar ? c : 0]);
        plane[planar ? i : i * channels + c] = s;
      }
    }
    avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    // Every packet the encoder has ready is appended after each frame is sent.
    while (avcodec_receive_packet(context, packet) == 0) {
      out.data.insert(out.data.end(), packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  }
  out.format.formatTag = XWaveFormatTag_MsAdpcm;
  out.format.channels = channels;
  out.format.samplesPerSec = rate;
  out.format.bitsPerSample = 4;
  out.format.blockAlign = uint16_t(context->block_align);
  // Blocks per second are rate / samplesPerBlock, each blockAlign bytes long, which gives the
  // average byte rate.
  out.format.avgBytesPerSec = rate * context->block_align / out.samplesPerBlock;
  // The encoder's extradata becomes the format's extra bytes, handed to the reader with the
  // format.
  out.format.extra.assign(context->extradata, context->extradata + context->extradata_size);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return out;
}

TEST_F(SoundReaderTest, MsAdpcmToneHasTheExactSizeAndStaysCloseToTheTone) {
  const uint16_t channels = 2;
  const std::vector<int16_t> tone = Tone(22050, channels, 22050);
  const Encoded encoded = EncodeMsAdpcm(tone, channels, 22050);
  ASSERT_GT(encoded.blocks, 2u);
  // Every encoded packet must be exactly one block, so the data is a whole number of blocks.
  ASSERT_EQ(encoded.data.size(), size_t(encoded.blocks) * encoded.format.blockAlign);
  const std::string path = mWrite("ms.wav", XTestWaveFile(encoded.format, encoded.data));
  XWaveFormat format;
  std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
  ASSERT_NE(reader, nullptr);
  // Expected size: whole blocks × samples per block × 2 channels × 2 bytes.
  EXPECT_EQ(reader->mSize(), encoded.blocks * encoded.samplesPerBlock * channels * 2u);
  const std::vector<int16_t> decoded = mSamples(mReadAll(*reader, 10000));
  ASSERT_EQ(decoded.size(), size_t(encoded.blocks) * encoded.samplesPerBlock * channels);
  // error sums squared differences and signal sums squared tone samples over the decoded length,
  // so the root of their ratio is the error relative to the tone's RMS.
  double error = 0, signal = 0;
  for (size_t i = 0; i < decoded.size(); ++i) {
    error += std::pow(double(decoded[i]) - tone[i], 2);
    signal += std::pow(double(tone[i]), 2);
  }
  EXPECT_LT(std::sqrt(error / signal), 0.05);  // within 5 % of the tone's RMS
}

// Our IMA decoder and libavcodec's MS ADPCM decoder alike: a damaged block
// (a step index or predictor out of range) plays as silence of its length.
TEST_F(SoundReaderTest, ABlockThatDoesNotDecodeIsSilenceOfItsLength) {
  const std::vector<int16_t> tone = Tone(7000, 1, 11025);
  const Encoded ms = EncodeMsAdpcm(tone, 1, 11025);
  // Three blocks let the damaged second block be followed by one that must still decode normally.
  ASSERT_GE(ms.blocks, 3u);
  struct Case {
    const char* name;
    XWaveFormat format;
    std::vector<uint8_t> data;
    size_t damagedByte;
    uint8_t value;
  };
  // The IMA case sets byte 38, the step index in the second 36-byte block's header, to 89, one
  // past the range HandMadeImaBlocks produces; the MS case sets the first byte of the second block
  // to 7.
  const Case cases[] = {
      {"ima", XTestImaAdpcmFormat(8000, 1, 36), HandMadeImaBlocks(3, 36, 1), 36 + 2, 89},
      {"ms", ms.format, ms.data, ms.format.blockAlign, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XWaveFormat format;
    std::unique_ptr<SoundReader> whole =
        SoundReaderOpen(mWrite("whole.wav", XTestWaveFile(c.format, c.data)).c_str(), format);
    ASSERT_NE(whole, nullptr);
    std::vector<uint8_t> expected = mReadAll(*whole, 4096);
    // Decoded bytes per block are the whole decoded length over the number of source blocks; the
    // second block's share of the expected output then becomes zeros.
    const size_t blockBytes = expected.size() / (c.data.size() / c.format.blockAlign);
    std::fill(expected.begin() + ptrdiff_t(blockBytes), expected.begin() + ptrdiff_t(2 * blockBytes), 0);
    std::vector<uint8_t> damaged = c.data;
    damaged[c.damagedByte] = c.value;
    std::unique_ptr<SoundReader> reader =
        SoundReaderOpen(mWrite("damaged.wav", XTestWaveFile(c.format, damaged)).c_str(), format);
    ASSERT_NE(reader, nullptr);
    // Damage changes content only: the size stays that of the undamaged file.
    EXPECT_EQ(reader->mSize(), whole->mSize());
    EXPECT_EQ(mReadAll(*reader, 4096), expected);
  }
}

TEST_F(SoundReaderTest, BlockCodecSizesCountWholeBlocksOnly) {
  struct Case {
    const char* name;
    XWaveFormat format;
    uint32_t samplesPerBlock;
  };
  XWaveFormat gsm;
  gsm.formatTag = XWaveFormatTag_Gsm610;
  gsm.channels = 1;
  gsm.samplesPerSec = 8000;
  gsm.blockAlign = 65;
  gsm.avgBytesPerSec = 1625;
  gsm.extra = {0x40, 0x01};  // 320 samples per block
  // Samples per block: 500 is (256 − 7) × 2 + 2 for mono MS ADPCM with its 7-byte header, 1012 is
  // (1024 − 14) × 2 / 2 + 2 for stereo, and 2041 is (2048 − 8) × 2 / 2 + 1 for stereo IMA.
  const Case cases[] = {
      {"ms mono 256", XTestMsAdpcmFormat(11025, 1, 256), 500},
      {"ms stereo 1024", XTestMsAdpcmFormat(44100, 2, 1024), 1012},
      {"ima stereo 2048", XTestImaAdpcmFormat(44100, 2, 2048), 2041},
      {"gsm", gsm, 320},
      {"a-law stereo", XTestG711Format(XWaveFormatTag_ALaw, 8000, 2), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t blocks = 8;
    // Eight whole blocks plus half a block of zeros; the half block must add nothing to the size
    // or to the data read.
    std::vector<uint8_t> data(size_t(blocks) * c.format.blockAlign + c.format.blockAlign / 2, 0);
    const std::string path = mWrite("block.wav", XTestWaveFile(c.format, data));
    XWaveFormat format;
    std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
    ASSERT_NE(reader, nullptr);
    // Each whole block gives samples per block × channels × 2 bytes.
    const uint32_t size = blocks * c.samplesPerBlock * c.format.channels * 2;
    EXPECT_EQ(reader->mSize(), size);
    EXPECT_EQ(mReadAll(*reader, 4096).size(), size);
  }
}

TEST_F(SoundReaderTest, ReadsOfAnyLengthGiveOneStreamAndTheEndPadsWithSilence) {
  // 36-byte blocks do not divide 4096: blocks cut by a source block carry over.
  const std::vector<int16_t> tone = Tone(65 * 300, 1, 22050);
  // Each 36-byte mono IMA block decodes to (36 − 4) × 2 + 1 = 65 samples, so 300 blocks hold the
  // tone and mSize is 300 × 65 × 2 = 39000 bytes.
  const std::vector<uint8_t> data = XTestImaEncode(tone, 36, 1);
  const std::string path = mWrite("ima36.wav", XTestWaveFile(XTestImaAdpcmFormat(22050, 1, 36), data));
  XWaveFormat format;
  std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->mSize(), 300u * 65 * 2);
  std::vector<int16_t> expected;
  for (size_t b = 0; b < 300; ++b) {
    std::vector<int16_t> block = XTestImaDecodeBlock(data.data() + b * 36, 36, 1);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  // Each chunk length cuts the 130-byte decoded blocks at different places, yet after every rewind
  // the samples must equal the per-block reference.
  for (uint32_t chunk : {1u, 4095u, 4096u, 10000u}) {
    SCOPED_TRACE(chunk);
    ASSERT_TRUE(reader->mRewind());
    EXPECT_EQ(mSamples(mReadAll(*reader, chunk)), expected);
  }

  // Past the end: the last 10 bytes, then silence that is not counted.
  ASSERT_TRUE(reader->mRewind());
  // Reading all but the last 10 bytes leaves 10 bytes, that is five samples.
  std::vector<uint8_t> skip(reader->mSize() - 10);
  ASSERT_EQ(reader->mRead(skip.data(), uint32_t(skip.size())), int32_t(skip.size()));
  // Filling with 0xAA shows which bytes the read writes: the 10 real bytes, then 90 zeros not
  // counted in the return value.
  std::vector<uint8_t> tail(100, 0xAA);
  EXPECT_EQ(reader->mRead(tail.data(), 100), 10);
  EXPECT_EQ(mSamples({tail.begin(), tail.begin() + 10}),
            std::vector<int16_t>(expected.end() - 5, expected.end()));
  EXPECT_EQ(std::vector<uint8_t>(tail.begin() + 10, tail.end()), std::vector<uint8_t>(90, 0));
  // At the end a read returns 0 yet still zeroes the whole buffer.
  std::fill(tail.begin(), tail.end(), 0xAA);
  EXPECT_EQ(reader->mRead(tail.data(), 100), 0);
  EXPECT_EQ(tail, std::vector<uint8_t>(100, 0));
}

TEST_F(SoundReaderTest, RewindingAfterAFullReadGivesTheSameBytes) {
  const std::vector<int16_t> tone = Tone(5000, 2, 22050);
  const std::vector<uint8_t> pcm = XTestPcm16Bytes(tone);
  const Encoded ms = EncodeMsAdpcm(tone, 2, 22050);
  ASSERT_GT(ms.blocks, 0u);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // The PCM file puts a LIST chunk before fmt, so the reader has to get past chunks it does not
  // use.
  const Case cases[] = {
      {"pcm", XTestRiffFile(
                  {XTestListChunk("t"), XTestFmtChunk(XTestPcmFormat(22050, 2, 16)), XTestDataChunk(pcm)})},
      {"ima", XTestWaveFile(XTestImaAdpcmFormat(22050, 2, 72), XTestImaEncode(tone, 72, 2))},
      {"ms", XTestWaveFile(ms.format, ms.data)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = mWrite("rewind.wav", c.file);
    XWaveFormat format;
    std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
    ASSERT_NE(reader, nullptr);
    // A full read in 3000-byte chunks is compared with a second pass in 777-byte chunks, so chunk
    // boundaries fall in different places on each pass.
    const std::vector<uint8_t> first = mReadAll(*reader, 3000);
    ASSERT_EQ(first.size(), reader->mSize());
    ASSERT_TRUE(reader->mRewind());
    EXPECT_EQ(mReadAll(*reader, 777), first);
  }
}

// MPEG layer 3 has no fixed blocks: its size comes from decoding the data
// once at open, and every later pass delivers exactly that many bytes.
TEST_F(SoundReaderTest, MpegLayer3SizeIsWhatDecodingDelivers) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  // Without an MP3 encoder the test is skipped rather than failed.
  if (!codec) GTEST_SKIP() << "no MPEG layer 3 encoder";
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = 22050;
  av_channel_layout_default(&context->ch_layout, 1);
  context->sample_fmt = codec->sample_fmts[0];
  context->bit_rate = 32000;
  ASSERT_EQ(avcodec_open2(context, codec, nullptr), 0);
  std::vector<uint8_t> data;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  const std::vector<int16_t> tone = Tone(22050, 1, 22050);
  // Only whole frames of frame_size samples are encoded; the rest of the tone is left out.
  for (size_t at = 0; at + size_t(context->frame_size) <= tone.size(); at += size_t(context->frame_size)) {
    frame->nb_samples = context->frame_size;
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < frame->nb_samples; ++i) {
      const int16_t s = tone[at + size_t(i)];
      // With one channel data[0] holds all samples, planar or not; 32-bit formats are scaled up by
      // 65536 and float ones down by 32768.
      if (context->sample_fmt == AV_SAMPLE_FMT_S16P || context->sample_fmt == AV_SAMPLE_FMT_S16)
        reinterpret_cast<int16_t*>(frame->data[0])[i] = s;
      else if (context->sample_fmt == AV_SAMPLE_FMT_S32P || context->sample_fmt == AV_SAMPLE_FMT_S32)
        reinterpret_cast<int32_t*>(frame->data[0])[i] = int32_t(s) * 65536;
      else
        reinterpret_cast<float*>(frame->data[0])[i] = float(s) / 32768.0f;
    }
    avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    while (avcodec_receive_packet(context, packet) == 0) {
      data.insert(data.end(), packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  }
  // Sending a null frame flushes the encoder, so its delayed packets are appended too.
  avcodec_send_frame(context, nullptr);
  while (avcodec_receive_packet(context, packet) == 0) {
    data.insert(data.end(), packet->data, packet->data + packet->size);
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);

  XWaveFormat mp3;
  mp3.formatTag = XWaveFormatTag_MpegLayer3;
  mp3.channels = 1;
  mp3.samplesPerSec = 22050;
  mp3.avgBytesPerSec = 4000;
  mp3.blockAlign = 1;
  mp3.extra = {1, 0, 2, 0, 0, 0, 104, 0, 1, 0, 0x71, 0x05};
  const std::string path = mWrite("tone.wav", XTestWaveFile(mp3, data));
  XWaveFormat format;
  std::unique_ptr<SoundReader> reader = SoundReaderOpen(path.c_str(), format);
  ASSERT_NE(reader, nullptr);
  // The reader presents the MP3 data as mono 16-bit PCM at 22050 Hz.
  EXPECT_EQ(format, XTestPcmFormat(22050, 1, 16));
  // About the second of the tone (the codec adds its delay and padding).
  EXPECT_GE(reader->mSize(), 22050u * 2);
  // The upper bound is 44100 bytes plus four frames of 1152 samples at 2 bytes each, 53316 bytes
  // in all.
  EXPECT_LE(reader->mSize(), 22050u * 2 + 4 * 1152 * 2);
  const std::vector<uint8_t> first = mReadAll(*reader, 4096);
  uint8_t after[16];
  // After a full pass a further read returns 0, so the size found at open is exactly what one pass
  // delivers.
  EXPECT_EQ(reader->mRead(after, sizeof after), 0);
  ASSERT_TRUE(reader->mRewind());
  EXPECT_EQ(mReadAll(*reader, 1000), first);
}

}  // namespace
}  // namespace zarbo
