/*
 * Keeps a calendar in memory as "date;start;text;note" strings under local keys and turns them
 * into iCalendar events and back. Encode writes a new event, Patch changes an existing one, and
 * Decode reads one into a record, all by plain text search on CRLF lines. Add, Replace and Remove
 * change the map first and then call Wrote, which can throw Crash, so a simulated crash leaves
 * that last change in place.
 */
#include "sync/memory_book.h"

#include <algorithm>

namespace quend::test {
namespace {

// Gives four parts whatever comes in. Only the first three semicolons divide, so
// "20270105;0900;Kino;a;b" ends with the note "a;b", and missing parts are empty.
std::vector<std::string> Split(const std::string& record) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = record.find(';', start);
    parts.push_back(record.substr(start, end - start));
    start = end == std::string::npos ? record.size() : end + 1;
  }
  parts.push_back(record.substr(std::min(start, record.size())));
  return parts;
}

// The colon has to follow the name directly, so a line with parameters such as "DTSTART;TZID=" is
// not found. Missing and empty both give "".
std::string Property(const std::string& text, const std::string& name) {
  const std::string key = "\r\n" + name + ":";
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const size_t from = at + key.size();
  return text.substr(from, text.find("\r\n", from) - from);
}

// The original with one property set (added before END:VEVENT when missing, removed when "").
std::string WithProperty(std::string text, const std::string& name, const std::string& value) {
  const std::string key = "\r\n" + name + ":";
  const size_t at = text.find(key);
  if (at != std::string::npos) {
    const size_t end = text.find("\r\n", at + key.size());
    // Erases from the CRLF before the name up to the one after the value, which then leads the
    // next line.
    text.erase(at, end - at);
  }
  if (!value.empty()) {
    // A changed property moves to the end of the event. The text must contain END:VEVENT, or
    // insert throws.
    const size_t end = text.find("\r\nEND:VEVENT");
    text.insert(end, key + value);
  }
  return text;
}

}  // namespace

std::string MemoryRecord(const std::string& date, const std::string& start, const std::string& text,
                         const std::string& note) {
  return date + ";" + start + ";" + text + ";" + note;
}

// extra goes in as it is, so each of its lines has to bring its own CRLF.
std::string PhoneEvent(const std::string& uid, const std::string& date, const std::string& start,
                       const std::string& summary, const std::string& extra) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//DE\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + date + "T" + start + "00\r\nSUMMARY:" +
         summary + "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

FileResult MemoryBook::List(std::vector<LocalItem>& out) {
  out.clear();
  for (const auto& [key, record] : records) out.push_back({key, record});
  return {};
}

std::string MemoryBook::Encode(const std::string& record, const std::string& uid) {
  const auto f = Split(record);
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quendelhof//DE\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:" + f[0] + "T" + f[1] + "00\r\nSUMMARY:" + f[2] +
         (f[3].empty() ? "" : "\r\nDESCRIPTION:" + f[3]) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Works on the original text, so UID and properties the record does not know survive.
std::string MemoryBook::Patch(const std::string& original, const std::string& record) {
  const auto f = Split(record);
  std::string text = WithProperty(original, "DTSTART", f[0] + "T" + f[1] + "00");
  // A summary that was cut to fit stays whole on the server while the cut part is unchanged.
  const std::string summary = Property(original, "SUMMARY");
  if (summary.substr(0, kTextCapacity) != f[2]) text = WithProperty(text, "SUMMARY", f[2]);
  return WithProperty(text, "DESCRIPTION", f[3]);
}

bool MemoryBook::Decode(const std::string& text, std::string& record, std::vector<std::string>& lost) {
  if (text.find("BEGIN:VEVENT") == std::string::npos) return false;
  const std::string start = Property(text, "DTSTART");
  // "20270105T0900" is the shortest start accepted. A bare date of eight characters is refused,
  // and seconds or a zone mark are ignored.
  if (start.size() < 13) return false;
  std::string summary = Property(text, "SUMMARY");
  if (summary.size() > kTextCapacity) {
    // Reported before the cut, because the message quotes the full summary.
    lost.push_back("Kalender: \"" + summary + "\" auf 40 Zeichen gekürzt.");
    summary.resize(kTextCapacity);
  }
  record = MemoryRecord(start.substr(0, 8), start.substr(9, 4), summary, Property(text, "DESCRIPTION"));
  return true;
}

// Leaves out the note, so records that differ only there count as the same.
std::string MemoryBook::Identity(const std::string& record) {
  const auto f = Split(record);
  return f[0] + ";" + f[1] + ";" + f[2];
}

std::string MemoryBook::Describe(const std::string& record) { return Identity(record); }

bool MemoryBook::Wrote() {
  ++writes;
  // With crashAfterWrites at 2, two writes pass and the third throws. A negative value switches
  // this off.
  if (crashAfterWrites >= 0 && writes > crashAfterWrites) throw Crash{};
  return true;
}

LocalWrite MemoryBook::Add(const std::string& record, std::string& key) {
  const std::string date = Split(record)[0];
  int sameDay = 0;
  for (const auto& [k, r] : records) sameDay += Split(r)[0] == date;
  // A full day is refused before anything is stored or counted.
  if (sameDay >= kPerDay) return LocalWrite::kNoRoom;
  key = Insert(record);
  Wrote();
  return LocalWrite::kDone;
}

LocalWrite MemoryBook::Replace(const std::string& key, const std::string& record, std::string& newKey) {
  records[key] = record;
  newKey = key;
  Wrote();
  return LocalWrite::kDone;
}

LocalWrite MemoryBook::Remove(const std::string& key) {
  records.erase(key);
  Wrote();
  return LocalWrite::kDone;
}

// Neither checks the room of the day nor counts a write. Keys already in the map are skipped.
std::string MemoryBook::Insert(const std::string& record) {
  std::string key = "n" + std::to_string(next_++);
  while (records.count(key)) key = "n" + std::to_string(next_++);
  records[key] = record;
  return key;
}

std::vector<std::string> MemoryBook::Records() const {
  std::vector<std::string> all;
  for (const auto& [key, record] : records) all.push_back(record);
  // Sorted by content, so comparisons do not depend on the keys.
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace quend::test
