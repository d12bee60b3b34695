#pragma once
// The sound of a wave file (RIFF WAVE): its samples and how they are laid out. The program
// plays the wave file named in its settings, which may be anything a user picked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quend {

struct WaveSound {
  enum class Sample { kUnsigned8, kSigned16, kSigned32, kFloat32 };
  Sample sample = Sample::kSigned16;
  int channels = 0;
  int rate = 0;      // frames per second
  std::string data;  // whole frames, channels interleaved, little-endian

  int BytesPerSample() const {
    return sample == Sample::kUnsigned8 ? 1 : sample == Sample::kSigned16 ? 2 : 4;
  }
  size_t Frames() const { return data.size() / static_cast<size_t>(BytesPerSample() * channels); }
};

// Decodes the bytes of a wave file holding PCM samples of 8, 16, 24 or 32 bits or 32-bit
// floats, 1 to 8 channels; 24-bit samples become 32-bit ones. Sizes in the file are never
// trusted beyond its end. nullopt for anything else, and for a file without a single frame.
std::optional<WaveSound> DecodeWave(std::string_view bytes);

// The largest wave file read at all: a longer sound is no alarm.
constexpr size_t kMaxWaveFileBytes = 32u << 20;

}  // namespace quend
