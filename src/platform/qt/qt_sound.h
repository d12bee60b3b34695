#pragma once
// Wave files played through the desktop's sound service without waiting. What cannot be played
// (no such file, no wave file, no sound device, the device fails) gives the beep instead.
#include <QString>
#include <functional>

class QAudioSink;

namespace quend {

class QtSound {
 public:
  explicit QtSound(std::function<void()> beep);
  ~QtSound();
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  // Returns at once; a sound still playing ends first.
  void Play(const QString& file);
  // True while a sound is playing.
  bool Playing() const { return sink_ != nullptr; }

 private:
  void Stop();
  void Finished(QAudioSink* sink, bool failed);

  std::function<void()> beep_;
  QAudioSink* sink_ = nullptr;
};

}  // namespace quend
