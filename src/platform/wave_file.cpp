/*
 * Decodes a RIFF WAVE file held in memory into samples with a known layout. DecodeWave walks the
 * chunks, takes the format from "fmt " through ReadFormat and stops at the first "data" chunk, so
 * the format has to come before the samples. It then checks the format against what WaveSound can
 * express and copies whole frames, widening 24-bit samples on the way.
 */
#include "platform/wave_file.h"

#include <algorithm>

namespace quend {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Does no range check of its own: the caller makes sure that at + 1 lies inside b.
uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t Le32(std::string_view b, size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}

struct Format {
  uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
};

std::optional<Format> ReadFormat(std::string_view chunk) {
  // The fields read below end at byte 16; anything after them matters only to the extensible
  // format.
  if (chunk.size() < 16) return std::nullopt;
  Format f;
  f.tag = Le16(chunk, 0);
  f.channels = Le16(chunk, 2);
  f.rate = Le32(chunk, 4);
  f.bits = Le16(chunk, 14);
  if (f.tag == kFormatExtensible) {
    // The sub-format's first two bytes are the plain format tag.
    if (chunk.size() < 26) return std::nullopt;
    f.tag = Le16(chunk, 24);
  }
  return f;
}

}  // namespace

std::optional<WaveSound> DecodeWave(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return std::nullopt;
  std::optional<Format> format;
  std::string_view samples;
  bool haveData = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string_view id = bytes.substr(at, 4);
    size_t size = Le32(bytes, at + 4);
    at += 8;
    // A size beyond the end (files written while recording) stops at the end.
    size = std::min(size, bytes.size() - at);
    std::string_view body = bytes.substr(at, size);
    if (id == "fmt ") {
      format = ReadFormat(body);
      if (!format) return std::nullopt;
    } else if (id == "data") {
      samples = body;
      haveData = true;
      break;
    }
    // The padding may carry at one past the end; the loop condition then ends the walk before
    // anything is read.
    at += size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format || !haveData) return std::nullopt;

  const Format& f = *format;
  if (f.channels < 1 || f.channels > 8 || f.rate < 1000 || f.rate > 384000) return std::nullopt;
  WaveSound sound;
  sound.channels = static_cast<int>(f.channels);
  sound.rate = static_cast<int>(f.rate);
  // Rounded up, so 12 bits take 2 bytes and 20 bits take 3. 0 bits give width 0, which no branch
  // below accepts, so frameBytes is never 0.
  const uint32_t width = (f.bits + 7) / 8;  // bytes of one sample in the file
  if (f.tag == kFormatPcm && width == 1) {
    sound.sample = WaveSound::Sample::kUnsigned8;
  } else if (f.tag == kFormatPcm && width == 2) {
    sound.sample = WaveSound::Sample::kSigned16;
  } else if (f.tag == kFormatPcm && (width == 3 || width == 4)) {
    sound.sample = WaveSound::Sample::kSigned32;
  } else if (f.tag == kFormatFloat && f.bits == 32) {
    sound.sample = WaveSound::Sample::kFloat32;
  } else {
    return std::nullopt;
  }

  const size_t frameBytes = width * f.channels;
  // An incomplete last frame is dropped: 20 bytes of 24-bit stereo, 6 bytes a frame, give 3 frames
  // and leave 2 bytes out.
  const size_t frames = samples.size() / frameBytes;
  if (frames == 0) return std::nullopt;
  if (width == 3) {
    // Widened to 32 bits: the three bytes become the upper ones.
    sound.data.reserve(frames * f.channels * 4);
    for (size_t i = 0; i < frames * f.channels; ++i) {
      // The zero goes first because the order is little-endian: 01 02 03 becomes 00 01 02 03,
      // which is the value times 256 with its sign kept.
      sound.data.push_back('\0');
      sound.data.append(samples.substr(i * 3, 3));
    }
  } else {
    sound.data.assign(samples.substr(0, frames * frameBytes));
  }
  return sound;
}

}  // namespace quend
