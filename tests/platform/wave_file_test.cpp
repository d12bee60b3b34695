// Reading the samples of a wave file that a user may have picked: the layouts the program
// plays, and the files it must turn down instead of playing noise.
#include "platform/wave_file.h"

#include <gtest/gtest.h>

#include <string>

namespace quend {
namespace {

// Writes the low byte first, as wave files need: 22050 is 0x5622 and becomes 22 56.
std::string Le16(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string Le32(uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}
// The size goes into the header as passed and is not checked against the body. An odd body gets
// one zero byte that the size does not count: "abc" is stored with size 3 but takes four bytes.
std::string Chunk(const std::string& id, const std::string& body, uint32_t size) {
  std::string c = id + Le32(size) + body;
  if (body.size() % 2) c += '\0';
  return c;
}
std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<uint32_t>(body.size()));
}
// A sample takes whole bytes, so 24 bits need 3 and 4 bits need 1. Mono at 44100 with 24 bits thus
// gives a frame of 3 bytes and 132300 bytes per second.
std::string Fmt(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
  uint32_t align = channels * ((bits + 7) / 8);
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}
// The RIFF size also counts the four letters "WAVE", hence the 4.
std::string Riff(const std::string& chunks) {
  return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string Wave(const std::string& fmt, const std::string& data) {
  return Riff(Chunk("fmt ", fmt) + Chunk("data", data));
}

TEST(WaveFile, LayoutsThatPlay) {
  using S = WaveSound::Sample;
  // WAVE_FORMAT_EXTENSIBLE: the plain fmt fields, then the extension naming PCM.
  const std::string extensible =
      Fmt(0xFFFE, 2, 48000, 16) + Le16(22) + Le16(16) + Le32(3) + Le16(1) +
      std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // Each row gives a file and the samples expected from it. Widening from 24 to 32 bits puts a
  // zero below the sample, so 01 02 03 becomes 00 01 02 03. In the last row the header claims
  // 0xFFFFFFFF bytes but three follow; a frame is 2 bytes, so one frame is kept and the third byte
  // dropped.
  struct Case {
    const char* what;
    std::string file;
    S sample;
    int channels, rate;
    std::string data;
  } cases[] = {
      {"16-bit mono", Wave(Fmt(1, 1, 22050, 16), "\x01\x02\x03\x04"), S::kSigned16, 1, 22050,
       "\x01\x02\x03\x04"},
      {"8-bit stereo", Wave(Fmt(1, 2, 11025, 8), "\x80\x7f"), S::kUnsigned8, 2, 11025, "\x80\x7f"},
      {"24 bits widen to 32", Wave(Fmt(1, 1, 44100, 24), "\x01\x02\x03\x04\x05\x06"), S::kSigned32,
       1, 44100, std::string("\0\x01\x02\x03\0\x04\x05\x06", 8)},
      {"32-bit float", Wave(Fmt(3, 1, 8000, 32), std::string("\0\0\x80\x3f", 4)), S::kFloat32, 1,
       8000, std::string("\0\0\x80\x3f", 4)},
      {"extensible PCM", Wave(extensible, "\x01\x02\x03\x04"), S::kSigned16, 2, 48000,
       "\x01\x02\x03\x04"},
      {"odd-sized chunk before the data is padded",
       Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("LIST", "abc") + Chunk("data", "\x05\x06")),
       S::kSigned16, 1, 22050, "\x05\x06"},
      {"data size beyond the end stops at whole frames",
       Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + "data" + Le32(0xFFFFFFFF) + "\x01\x02\x03"),
       S::kSigned16, 1, 22050, "\x01\x02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sound = DecodeWave(c.file);
    // Stops the test at the first file that fails to decode, because the lines below read through
    // sound.
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->sample, c.sample);
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->rate, c.rate);
    EXPECT_EQ(sound->data, c.data);
  }
}

TEST(WaveFile, FilesThatDoNotPlay) {
  const std::string data = "\x01\x02\x03\x04";
  // Most rows spoil one thing in a file that would otherwise play. The nine channels get 18 bytes,
  // exactly one 16-bit frame, so too little data cannot be the reason for the refusal. The last
  // row is the opposite: a stereo frame needs 4 bytes and only 3 are there.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty file", ""},
      {"no RIFF", "RIFX" + Wave(Fmt(1, 1, 22050, 16), data).substr(4)},
      {"RIFF but no WAVE", "RIFF" + Le32(4) + "AVI "},
      {"ADPCM", Wave(Fmt(2, 1, 22050, 4), data)},
      {"64-bit float", Wave(Fmt(3, 1, 22050, 64), data + data)},
      {"no channels", Wave(Fmt(1, 0, 22050, 16), data)},
      {"nine channels", Wave(Fmt(1, 9, 22050, 16), std::string(18, 'x'))},
      {"absurd rate", Wave(Fmt(1, 1, 10, 16), data)},
      {"truncated fmt",
       Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16).substr(0, 10)) + Chunk("data", data))},
      {"no fmt", Riff(Chunk("data", data))},
      {"data before fmt", Riff(Chunk("data", data) + Chunk("fmt ", Fmt(1, 1, 22050, 16)))},
      {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)))},
      {"not one whole frame", Wave(Fmt(1, 2, 22050, 16), "\x01\x02\x03")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT lets the remaining rows run after a failure, which is possible because nothing reads
    // the result.
    EXPECT_FALSE(DecodeWave(c.file).has_value());
  }
}

}  // namespace
}  // namespace quend
