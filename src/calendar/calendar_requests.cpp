#include "calendar/calendar_requests.h"

#include <utility>

#include "shared/date_time.h"

namespace quend {

namespace {

constexpr size_t kBirthdayNameLength = 25;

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

}  // namespace quend
