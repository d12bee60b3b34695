#pragma once
// The data of a user at full size, made the same way for every benchmark: 5000 cards with
// notes (some deleted, their notes freed, and old edits left as free chunks), and 5000 days
// with eight appointments and a note each and extra lines, in kalend.dat out of date order as
// days are appended when they get their first appointment.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "calendar/calendar_files.h"
#include "cardindex/card_file.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "shared/date_time.h"

namespace quend::bench {

// A benchmark whose data could not be written or read would time nothing: it stops there.
inline void Require(const FileResult& r) {
  if (r.ok()) return;
  std::fprintf(stderr, "%s: errno %d\n", r.file.c_str(), r.err);
  abort();
}
inline void Require(const DayResult& r) {
  Require(r.file);
  if (r.full) abort();
}

// A platform that answers every question with its first button and shows nothing.
class QuietPlatform : public Platform {
 public:
  int MessageBox(std::string_view, std::string_view, MbIcon, MbButtons, int) override {
    return kIdOk;
  }
  void Beep() override {}
  std::unique_ptr<DialogPeer> CreatePeer(Dialog&) override { return nullptr; }
  void SetCursor(CursorShape) override {}
  Size ScreenSize() const override { return {1024, 768}; }
  const Clock& clock() const override { return clock_; }
  void Sleep(int) override {}
  bool StartProgram(const std::vector<std::string>&) override { return false; }
  void Help(const std::string&, HelpCommand) override {}
  Rect ShowSplash(const std::string&, const std::string&) override { return {}; }
  void HideSplash() override {}
  void RunMessageLoop() override {}
  void ProcessMessages() override {}
  bool InModalLoop() const override { return false; }
  std::string ProgramDir() const override { return dir; }
  std::string SettingsDir() const override { return dir; }
  InstanceLockResult AcquireInstanceLock() override { return InstanceLockResult::kAcquired; }

  std::string dir;

 private:
  SystemClock clock_;
};

constexpr int kFullCards = 5000;
constexpr int kFullDays = 5000;

// A fresh folder of the benchmark's own under the temporary folder, with a trailing "/".
inline std::string BenchFolder(const char* prefix) {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) abort();
  return tmpl + "/";
}

inline std::string BenchWord(std::mt19937& rng, size_t min, size_t max) {
  std::uniform_int_distribution<size_t> len(min, max);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string w(len(rng), 'a');
  for (auto& c : w) c = static_cast<char>(letter(rng));
  w[0] = static_cast<char>(w[0] - 'a' + 'A');
  return w;
}

struct CardData {
  std::string records;  // kartei.dat
  std::string notes;    // bemerk.dat
  int deleted = 0;
  int deletedWithNotes = 0;
};

// Every card has a note of 4 to 12 chunks (2.2 MB in all); two cards in a hundred are deleted
// and their notes freed with them; every twentieth note was edited once, which left its first
// version behind as free chunks.
inline CardData FullSizeCards() {
  CardData d;
  std::mt19937 rng(5);
  uint8_t raw[kCardRecordSize], chunk[kNoteChunkSize];
  auto addChunks = [&](uint16_t number, char fill, int chunks) {
    for (int k = 0; k < chunks; ++k) {
      NoteChunk n;
      n.number = number;
      n.text = std::string(47, fill);
      EncodeChunk(n, chunk);
      d.notes.append(reinterpret_cast<const char*>(chunk), kNoteChunkSize);
    }
  };
  for (int i = 0; i < kFullCards; ++i) {
    CardRecord c;
    if (i % 7 == 0) c.institution1 = BenchWord(rng, 6, 40);
    c.name = BenchWord(rng, 3, 14);
    c.vorname = BenchWord(rng, 3, 10);
    c.geb = i % 2 ? "24.12.60" : "";
    c.privatStreet = BenchWord(rng, 5, 30) + " " + std::to_string(i);
    c.privatPlz = "24103";
    c.privatOrt = BenchWord(rng, 4, 20);
    c.land = "Germany";
    std::string mail = BenchWord(rng, 4, 12);
    mail += "@example.de";
    c.email = mail;
    const bool deleted = i % 100 == 50 || i % 100 == 51;
    c.inUse = deleted ? 0 : 1;
    c.noteNumber = static_cast<uint16_t>(i + 1);
    const int chunks = 4 + i % 9;
    EncodeCard(c, raw);
    d.records.append(reinterpret_cast<const char*>(raw), kCardRecordSize);
    if (deleted) ++d.deleted;
    if (i % 20 == 1) addChunks(0, 'o', chunks);  // the first version of an edited note, freed
    if (deleted) {
      ++d.deletedWithNotes;
      addChunks(0, 'x', chunks);  // a deleted card's note is freed with it
    } else {
      addChunks(c.noteNumber, 'x', chunks);
    }
  }
  return d;
}

struct CalendarData {
  std::vector<std::string> dates;  // in date order
  std::string days, more, notes;   // kalend.dat, morekal.dat, kalbem.dat
  std::string lastInFile;          // the day of the last records of the files
};

// 5000 days from first on, each with eight appointments with a note of two chunks and eight
// extra lines. shuffled: kalend.dat and morekal.dat in a random order of the days.
inline CalendarData FullSizeCalendar(DateText first, bool shuffled) {
  CalendarData f;
  std::vector<int> order(kFullDays);
  for (int d = 0; d < kFullDays; ++d) {
    f.dates.push_back(first.str());
    AddDays(first, 1);
    order[static_cast<size_t>(d)] = d;
  }
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(17));
  uint8_t rec[MoreRecord::kBytes];
  for (int d : order) {
    const DateText date(f.dates[static_cast<size_t>(d)]);
    DayRecord r;
    r.date = date;
    for (int k = 0; k < kSlotsPerDay; ++k) {
      Appointment& a = r.appointments[static_cast<size_t>(k)];
      static const char* const kTimes[] = {"08:00", "09:00", "10:00", "11:00",
                                           "12:00", "13:00", "14:00", "15:00"};
      a.startTime = kTimes[k];
      a.text = (d % 10 == 0 && k == 7) ? "Termin beim Zahnarzt Dr. Meier"
                                       : "Besprechung mit der Abteilung";
      a.noteNumber = static_cast<uint16_t>(d * kSlotsPerDay + k + 1);
      a.alarmDone = 1;  // confirmed: no alarm of a past day waits for a click
      NoteRecord n;
      n.number = a.noteNumber;
      static const std::string kChunks[] = {std::string(47, 'a'), std::string(47, 'b')};
      for (const std::string& chunk : kChunks) {
        n.chunk = chunk;
        n.Encode(rec);
        f.notes.append(reinterpret_cast<char*>(rec), NoteRecord::kBytes);
      }
    }
    r.Encode(rec);
    f.days.append(reinterpret_cast<char*>(rec), DayRecord::kBytes);
    MoreRecord m;
    m.date = date;
    for (auto& line : m.lines) line = "Geburtstag von jemandem, den man nicht vergessen sollte";
    m.Encode(rec);
    f.more.append(reinterpret_cast<char*>(rec), MoreRecord::kBytes);
    f.lastInFile = date.str();
  }
  return f;
}

}  // namespace quend::bench
