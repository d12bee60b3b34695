// Writes the program's two alarm sounds, soft bell chimes, as 16-bit mono wave files:
//   make_sounds DIR   ->  DIR/alarm.wav (three rising notes), DIR/alarm2.wav (ding-dong)
// The same notes give the same bytes on every build.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
  double start;  // seconds
  double pitch;  // Hz
};

// A struck bell: a quick swell, then a long decay; the upper partials fade first, so each note
// starts bright and ends round.
double Bell(double t, double pitch) {
  if (t < 0) return 0;
  const double attack = std::min(1.0, t / 0.006);
  const double body = std::exp(-t / 0.42);
  const double shine = std::exp(-t / 0.12);
  return attack *
         (body * std::sin(2 * kPi * pitch * t) + 0.28 * shine * std::sin(2 * kPi * 2 * pitch * t) +
          0.07 * shine * std::sin(2 * kPi * 2.76 * pitch * t));
}

std::vector<int16_t> Chime(const std::vector<Note>& notes, double seconds) {
  const int count = static_cast<int>(seconds * kRate);
  std::vector<double> mix(static_cast<size_t>(count));
  double peak = 0;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const Note& n : notes) v += Bell(t - n.start, n.pitch);
    // The last 80 ms fade to silence, so the end does not click.
    const double left = seconds - t;
    if (left < 0.08) v *= left / 0.08;
    mix[static_cast<size_t>(i)] = v;
    peak = std::max(peak, std::fabs(v));
  }
  // Half of full scale: an alarm that is heard, not one that startles.
  const double gain = peak > 0 ? 0.5 * 32767 / peak : 0;
  std::vector<int16_t> out;
  out.reserve(mix.size());
  for (double v : mix) out.push_back(static_cast<int16_t>(std::lround(v * gain)));
  return out;
}

void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string w = "RIFF";
  Put32(w, 36 + dataBytes);
  w += "WAVEfmt ";
  Put32(w, 16);
  Put16(w, 1);  // PCM
  Put16(w, 1);  // mono
  Put32(w, kRate);
  Put32(w, kRate * 2);
  Put16(w, 2);
  Put16(w, 16);
  w += "data";
  Put32(w, dataBytes);
  for (int16_t v : samples) Put16(w, static_cast<uint16_t>(v));
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(w.data(), 1, w.size(), f) == w.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  // C5, E5, G5 rising; then G5 falling to E5.
  const auto alarm = Chime({{0.0, 523.25}, {0.16, 659.26}, {0.32, 783.99}}, 1.35);
  const auto alarm2 = Chime({{0.0, 783.99}, {0.34, 659.26}}, 1.4);
  if (!WriteWave(dir + "alarm.wav", alarm) || !WriteWave(dir + "alarm2.wav", alarm2)) {
    std::perror(dir.c_str());
    return 1;
  }
  return 0;
}
