// libquendton.so: the wave player on Qt Multimedia, loaded by QtSound at the first sound, so
// that a start maps neither Qt Multimedia nor the sound server's libraries.
#include "platform/qt/sound_player.h"


#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <optional>

#include "platform/wave_file.h"

namespace quend {

namespace {

std::optional<WaveSound> ReadWaveFile(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly) || f.size() > static_cast<qint64>(kMaxWaveFileBytes))
    return std::nullopt;
  const QByteArray bytes = f.read(static_cast<qint64>(kMaxWaveFileBytes));
  return DecodeWave(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QAudioFormat FormatOf(const WaveSound& sound) {
  QAudioFormat f;
  f.setSampleRate(sound.rate);
  f.setChannelCount(sound.channels);
  switch (sound.sample) {
    case WaveSound::Sample::kUnsigned8:
      f.setSampleFormat(QAudioFormat::UInt8);
      break;
    case WaveSound::Sample::kSigned16:
      f.setSampleFormat(QAudioFormat::Int16);
      break;
    case WaveSound::Sample::kSigned32:
      f.setSampleFormat(QAudioFormat::Int32);
      break;
    case WaveSound::Sample::kFloat32:
      f.setSampleFormat(QAudioFormat::Float);
      break;
  }
  return f;
}

class QtSoundPlayer : public SoundPlayer {
 public:
  explicit QtSoundPlayer(std::function<void()> beep) : beep_(std::move(beep)) {}
  ~QtSoundPlayer() override { Stop(); }
  void Play(const QString& file) override;
  bool Playing() const override { return sink_ != nullptr; }

 private:
  void Stop();
  void Finished(QAudioSink* sink, bool failed);

  std::function<void()> beep_;
  QAudioSink* sink_ = nullptr;
};

void QtSoundPlayer::Play(const QString& file) {
  Stop();
  std::optional<WaveSound> sound = ReadWaveFile(file);
  // Without a sound server there is no device: the list is empty at once, nothing waits.
  const QAudioDevice device = sound ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
  const QAudioFormat format = sound ? FormatOf(*sound) : QAudioFormat();
  if (!sound || device.isNull() || !device.isFormatSupported(format)) {
    beep_();
    return;
  }

  auto* sink = new QAudioSink(device, format);
  auto* buffer = new QBuffer(sink);
  buffer->setData(QByteArray(sound->data.data(), static_cast<qsizetype>(sound->data.size())));
  buffer->open(QIODevice::ReadOnly);
  QObject::connect(sink, &QAudioSink::stateChanged, sink, [this, sink](QAudio::State state) {
    // Idle: every sample went out. Stopped with an error: the device gave up.
    if (state == QAudio::IdleState) Finished(sink, false);
    if (state == QAudio::StoppedState && sink->error() != QAudio::NoError) Finished(sink, true);
  });
  sink_ = sink;
  sink->start(buffer);
  if (sink_ == sink && (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState))
    Finished(sink, true);
}

void QtSoundPlayer::Finished(QAudioSink* sink, bool failed) {
  if (sink != sink_) return;
  sink_ = nullptr;
  QObject::disconnect(sink, nullptr, sink, nullptr);
  sink->stop();
  // It may be inside its own signal now.
  sink->deleteLater();
  if (failed) beep_();
}

void QtSoundPlayer::Stop() {
  if (!sink_) return;
  QAudioSink* sink = sink_;
  sink_ = nullptr;
  QObject::disconnect(sink, nullptr, sink, nullptr);
  sink->stop();
  delete sink;
}

}  // namespace

}  // namespace quend

extern "C" __attribute__((visibility("default"))) quend::SoundPlayer* quend_sound_player(
    std::function<void()>* beep) {
  return new quend::QtSoundPlayer(*beep);
}
