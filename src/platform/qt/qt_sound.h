#pragma once
// Wave files played through the desktop's sound service without waiting. What cannot be played
// (no such file, no wave file, no sound device, the device fails) gives the beep instead; so
// does every sound when the player library cannot be loaded.
#include <QString>
#include <functional>
#include <memory>

namespace quend {

class SoundPlayer;

class QtSound {
 public:
  explicit QtSound(std::function<void()> beep);
  ~QtSound();
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  // Returns at once; a sound still playing ends first.
  void Play(const QString& file);
  // True while a sound is playing.
  bool Playing() const;

 private:
  SoundPlayer* Player();

  std::function<void()> beep_;
  bool tried_ = false;
  std::unique_ptr<SoundPlayer> player_;
};

}  // namespace quend
