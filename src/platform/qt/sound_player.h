#pragma once
// The player behind QtSound, in a library of its own (libquendton.so in the program directory)
// that is loaded at the first sound: Qt Multimedia brings some twenty libraries of the sound
// server and its codecs that a start has no use for.
#include <QString>
#include <functional>

namespace quend {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Returns at once; a sound still playing ends first. What cannot be played beeps.
  virtual void Play(const QString& file) = 0;
  virtual bool Playing() const = 0;
};

inline constexpr const char* kSoundLibrary = "libquendton.so";
// SoundPlayer* quend_sound_player(std::function<void()>* beep): a new player; beep is copied.
inline constexpr const char* kSoundEntry = "quend_sound_player";
using MakeSoundPlayer = SoundPlayer* (*)(std::function<void()>* beep);

}  // namespace quend
