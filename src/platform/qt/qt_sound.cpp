/*
 * Loads the player library at the first Play and hands it the sounds from then on; when no player
 * came of it, Play beeps instead. Playing only asks a player already made and loads nothing.
 */
#include "platform/qt/qt_sound.h"

#include <dlfcn.h>

#include <string>

#include "platform/qt/sound_player.h"
#include "platform/system_services.h"

namespace quend {

QtSound::QtSound(std::function<void()> beep) : beep_(std::move(beep)) {}

// The library stays loaded: Qt Multimedia keeps its own state past its last object.
QtSound::~QtSound() = default;

SoundPlayer* QtSound::Player() {
  if (tried_) return player_.get();
  // Set before the load, so a failed one is not tried again at the next sound.
  tried_ = true;
  const std::string path = RunningProgramDir() + kSoundLibrary;
  if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    auto make = reinterpret_cast<MakeSoundPlayer>(dlsym(library, kSoundEntry));
    if (make) player_.reset(make(&beep_));
  }
  return player_.get();
}

void QtSound::Play(const QString& file) {
  if (SoundPlayer* player = Player())
    player->Play(file);
  else
    beep_();
}

bool QtSound::Playing() const {
  return player_ && player_->Playing();
}

}  // namespace quend
