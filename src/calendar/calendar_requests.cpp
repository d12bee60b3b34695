/*
 * Turns exchange records into dated lines and files them under their days. RequestLines chooses
 * the wording and the date by the request code, with NextBirthday for birthdays and
 * BirthdayListLines for a whole list. FileLines offers each line to the open window first, then
 * merges the rest in memory into the records of morekal.dat and writes once. The index is marked
 * only after that write has succeeded, so it does not point to extra lines that were not stored.
 */
#include "calendar/calendar_requests.h"

#include <cctype>
#include <map>
#include <unordered_map>

#include "calendar/calendar_window.h"
#include "shared/date_time.h"

namespace quend {

namespace {

constexpr size_t kBirthdayNameLength = 25;

// The cast is needed because isdigit is undefined for negative values, which letters such as
// umlauts have where char is signed.
bool Digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The remainder carries the turn of the century: 99 + 1 = 100 gives "00".
std::string TwoDigitYear(int yy) {
  yy %= 100;
  return std::string(1, static_cast<char>('0' + yy / 10)) + static_cast<char>('0' + yy % 10);
}

std::string Cut(std::string text, size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// A text of more than 100 characters loses its end.
FiledLine Line(std::string_view date, std::string text) {
  return {DateText(date), ExtraLine(Cut(std::move(text), ExtraLine::kCapacity))};
}

// The lines of the birthday list: columns 1-8 the date, from column 10 the name. A line without
// a name gives nobody to remember and is left out, as a request without a person is.
void BirthdayListLines(std::string_view list, std::string_view today, std::vector<FiledLine>& out) {
  while (!list.empty()) {
    // Without a further line break the rest of the list is the line, and the list is then set
    // empty, so a last line without a break still counts.
    size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Eight characters of date and one separator make nine, so the shortest usable line has ten.
    if (line.size() <= 9) continue;
    std::string name = Cut(std::string(line.substr(9)), kBirthdayNameLength);
    DateText date = NextBirthday(line.substr(0, 8), today);
    // A bad date costs only its own line; the rest of the list is still read.
    if (date.empty()) continue;
    out.push_back(Line(date, "Geb.: " + name));
  }
}

}  // namespace

// The form is checked first, then the calendar: "31.02.24" has the right form, but WeekdayOf finds
// no such day.
bool IsFilingDate(std::string_view date) {
  if (date.size() != 8 || date[2] != '.' || date[5] != '.') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7})
    if (!Digit(date[i])) return false;
  return WeekdayOf(date) != kInvalidWeekday;
}

// Only the first six characters of the birth date count, so its year may be missing. The last two
// characters of today are taken as digits without a check.
DateText NextBirthday(std::string_view birthDate, std::string_view today) {
  if (birthDate.size() < 6 || today.size() != 8) return {};
  const std::string dayMonth(birthDate.substr(0, 6));
  const int thisYear = (today[6] - '0') * 10 + (today[7] - '0');
  // The next year is taken once: a "while" over the two-digit years never ends from 2080 on,
  // where the next year reads as 1980.
  DateText date;
  // Born on 15.03. with today 20.05.24, the first pass gives 15.03.24, which is past, and the
  // second gives 15.03.25.
  for (int yy : {thisYear, thisYear + 1}) {
    date = DateText(dayMonth + TwoDigitYear(yy));
    // Decided anew for each year: with today 01.03.23 the first pass gives 28.02.23, and the
    // second finds 29.02.24 and keeps the 29th.
    if (!IsFilingDate(date) && dayMonth == "29.02.") date = DateText("28.02." + TwoDigitYear(yy));
    if (!IsFilingDate(date)) return {};
    // Only a later day ends the loop, so a birthday that falls on today goes to the next year.
    if (CompareDates(date, today) == 1) break;
  }
  return date;
}

std::string RequestPerson(const ExchangeRecord& record) {
  if (!record.name.empty()) {
    std::string person;
    if (!record.vorname.empty()) person = record.vorname.str() + " ";
    return person + record.name.str();
  }
  // The two address lines are joined without a space, and a first name without a surname is not
  // used.
  return record.institution1.str() + record.institution2.str();
}

std::vector<FiledLine> RequestLines(const ExchangeRecord& record, std::string_view today,
                                    std::string_view birthdayList) {
  std::vector<FiledLine> lines;
  // Handled before the check for a person, because the people are in the list and not in the
  // record.
  if (record.request == kRequestBirthdayList) {
    BirthdayListLines(birthdayList, today, lines);
    return lines;
  }
  if (record.name.empty() && record.institution1.empty()) return lines;
  const std::string person = RequestPerson(record);
  // A line without a day of its own would make a MoreRecord that no day shows.
  auto add = [&](std::string_view date, std::string text) {
    if (IsFilingDate(date)) lines.push_back(Line(date, std::move(text)));
  };
  switch (record.request) {
    case kRequestBirthday:
      if (DateText date = NextBirthday(record.date, today); !date.empty())
        add(date, "Geb.: " + person);
      break;
    case kRequestReturnDate:
      // The person stands last, so when the line is too long it is the person's name that is cut.
      add(record.date, "Bibo: " + record.text.str() + " von: " + person);
      break;
    case kRequestReplyBy:
      add(record.date, "Post: Antwort an: " + person);
      break;
    case kRequestReplyAwaited:
      add(record.date, "Post: Antwort erbeten von: " + person);
      break;
    default:
      break;
  }
  return lines;
}

// The search stops at the first empty line, so an equal line behind a gap is not noticed. An empty
// text is never added, since it equals the first empty line.
bool AddExtraLine(std::array<ExtraLine, kLinesPerDay>& lines, std::string_view line) {
  for (ExtraLine& l : lines) {
    if (l == line) return false;
    if (l.empty()) {
      l = line;
      return true;
    }
  }
  return false;
}

// Succeeds without touching the file when the window has taken every line or the index can take
// none of the days.
FileResult FileLines(CalendarFiles& files, CalendarWindow* window,
                     const std::vector<FiledLine>& lines) {
  // The pointers refer to the caller's lines, which have to stay unchanged during the call.
  std::vector<const FiledLine*> toFile;
  for (const FiledLine& l : lines) {
    if (window && window->FileExtraLine(l.date, l.line)) continue;
    // A day that the index cannot take could never be shown.
    if (files.index().CanTake(l.date)) toFile.push_back(&l);
  }
  if (toFile.empty()) return {};

  RecordFile& more = files.moreFile();
  if (!more.Exists())
    if (FileResult r = more.Create(); !r.ok()) return r;
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  if (FileResult r = more.ReadAll(bytes, count); !r.ok()) return r;
  // emplace keeps the first entry, so when several records carry the same date the lines go into
  // the first one.
  std::unordered_map<std::string, uint32_t> first;  // date -> its first record, 0-based
  for (uint32_t n = 0; n < count; ++n)
    first.emplace(MoreRecord::DecodeDate(bytes.data() + n * MoreRecord::kBytes).str(), n);

  std::map<uint32_t, MoreRecord> changed;  // records of the file, by number
  std::vector<MoreRecord> added;
  std::unordered_map<std::string, size_t> addedAt;
  for (const FiledLine* l : toFile) {
    const std::string date = l->date.str();
    if (auto it = first.find(date); it != first.end()) {
      // The record is decoded only for its first line; later lines of the same day go into the
      // copy that already holds the earlier ones.
      auto [at, fresh] = changed.try_emplace(it->second);
      if (fresh) at->second = MoreRecord::Decode(bytes.data() + it->second * MoreRecord::kBytes);
      // A record that gained nothing is taken out again, so changed holds only records that differ
      // from the file. One that an earlier line has altered stays, even if this line is a
      // duplicate.
      if (!AddExtraLine(at->second.lines, l->line) && fresh) changed.erase(at);
    } else if (auto a = addedAt.find(date); a != addedAt.end()) {
      AddExtraLine(added[a->second].lines, l->line);
    } else {
      MoreRecord r;
      r.date = l->date;
      r.lines[0] = l->line;
      addedAt.emplace(date, added.size());
      added.push_back(r);
    }
  }

  FileResult written;
  uint8_t record[MoreRecord::kBytes];
  if (changed.size() + added.size() == 1) {
    // One record: written in place or appended, as a single line always is.
    if (!changed.empty()) {
      changed.begin()->second.Encode(record);
      // The map counts from 0, but records are written by numbers from 1.
      written = more.Write(changed.begin()->first + 1, record);
    } else {
      added.front().Encode(record);
      written = more.Append(record);
    }
  } else if (!changed.empty() || !added.empty()) {
    // A whole list goes in one replacement: all of it is filed, or none.
    std::string all(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<size_t>(count) * MoreRecord::kBytes);
    // Each replacement has exactly the length of the old record, so the offsets of the others stay
    // valid: number 2 starts at 2 * 818 = 1636.
    for (const auto& [n, r] : changed) {
      r.Encode(record);
      all.replace(static_cast<size_t>(n) * MoreRecord::kBytes, MoreRecord::kBytes,
                  reinterpret_cast<const char*>(record), MoreRecord::kBytes);
    }
    for (const MoreRecord& r : added) {
      r.Encode(record);
      all.append(reinterpret_cast<const char*>(record), MoreRecord::kBytes);
    }
    written = more.ReplaceAll(all);
  }
  if (!written.ok()) return written;
  // Days whose line was already in the file are marked as well, even when nothing had to be
  // written.
  for (const FiledLine* l : toFile) files.index().MarkHasMore(l->date);
  return {};
}

}  // namespace quend
