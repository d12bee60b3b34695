#include "shared/input_correction.h"

#include <string>
#include <string_view>

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/text_ops.h"

namespace quend {

namespace {

constexpr size_t kDateChars = 8;
constexpr int kShapePasses = 15;
constexpr int kDayFixRounds = 100;

constexpr int kIdTyped = 101;
constexpr int kIdProposal = 102;
constexpr int kIdOkButton = 124;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Position k (0-based) is '0' for a digit and '1' otherwise, also past the end of the text.
std::string ShapeOf(std::string_view text) {
  std::string shape(kDateChars, '1');
  for (size_t k = 0; k < kDateChars && k < text.size(); ++k)
    if (IsDigit(text[k])) shape[k] = '0';
  return shape;
}

// Puts x before the 1-based character k; the work text never grows beyond the field.
void InsertAt(std::string& work, size_t k, std::string_view x) {
  size_t pos = k - 1;
  if (pos > work.size()) pos = work.size();
  work.insert(pos, x);
  if (work.size() > kDateChars) work.resize(kDateChars);
}

void Append(std::string& work, std::string_view x) {
  work += x;
  if (work.size() > kDateChars) work.resize(kDateChars);
}

// Removes count characters from the 1-based position k on, as far as they exist.
void EraseFrom(std::string& work, size_t k, size_t count) {
  if (k - 1 < work.size()) work.erase(k - 1, count);
}

struct Today {
  std::string text;   // TT.MM.JJ
  std::string month;  // MM
  std::string year;   // JJ
};

enum class PassEnd { kGoOn, kAccepted, kNoShape };

// One pass of the shape table: the first pattern that is a prefix of the shape decides.
PassEnd ShapePass(std::string& work, const Today& today) {
  const std::string shape = ShapeOf(work);
  auto is = [&](std::string_view pattern) { return shape.starts_with(pattern); };

  if (is("00100100")) return PassEnd::kAccepted;  // 01.05.96
  if (is("000000")) {                             // 010596
    InsertAt(work, 3, ".");
    InsertAt(work, 6, ".");
  } else if (is("0010100")) {  // 01.5.96
    InsertAt(work, 4, "0");
  } else if (is("0100100")) {  // 1.05.96
    InsertAt(work, 1, "0");
  } else if (is("010100")) {  // 1.5.96
    InsertAt(work, 1, "0");
    InsertAt(work, 4, "0");
  } else if (is("00000")) {  // 01596
    InsertAt(work, 3, ".");
    InsertAt(work, 5, ".");
  } else if (is("0000")) {  // 0105
    InsertAt(work, 3, ".");
  } else if (is("000")) {  // 105 is 1.05, 123 is 12.3
    InsertAt(work, work[1] == '0' ? 2 : 3, ".");
  } else if (is("001001")) {  // 01.05. or 01.05.6: the year of today
    EraseFrom(work, 7, 2);
    Append(work, today.year);
  } else if (is("00100")) {  // 01.0596
    InsertAt(work, 6, ".");
  } else if (is("01010000")) {
    // 1.5.1996: four-digit years are shortened before the passes, and row 010100 takes this
    // shape first anyway; should it ever come here, the century goes and the year stays.
    EraseFrom(work, 5, 2);
  } else if (is("0101")) {  // 1.5
    InsertAt(work, 1, "0");
    InsertAt(work, 4, "0");
  } else if (is("0010")) {  // 01.5
    InsertAt(work, 4, "0");
    InsertAt(work, 6, ".");
  } else if (is("0100")) {  // 1.05
    InsertAt(work, 1, "0");
    InsertAt(work, 6, ".");
  } else if (is("00")) {                    // 12: this month of this year
    EraseFrom(work, 3, std::string::npos);  // all of the rest, not five of eight
    Append(work, ".");
    Append(work, today.month);
    Append(work, ".");
    Append(work, today.year);
  } else if (is("0")) {  // 5
    InsertAt(work, 1, "0");
    Append(work, today.month);
    Append(work, today.year);
  } else {
    work = today.text;
    return PassEnd::kNoShape;
  }
  return PassEnd::kGoOn;
}

// A year typed with its century (1.5.1996, 01.05.1996, 01051996) would lose it to the
// two-digit shapes of the table, which read "19" as the year: drop the century first. Then
// the work text has the field's eight characters at most. True when a century was dropped.
bool ShortenFourDigitYear(std::string& work) {
  std::string shape;
  for (char c : work) shape += IsDigit(c) ? '0' : '1';
  static constexpr std::string_view kWithCentury[] = {"01010000", "001010000", "010010000",
                                                      "0010010000", "00000000"};
  bool dropped = false;
  for (std::string_view s : kWithCentury) {
    if (shape != s) continue;
    work.erase(work.size() - 4, 2);
    dropped = true;
    break;
  }
  if (work.size() > kDateChars) work.resize(kDateChars);
  return dropped;
}

// Month into 1..12, then the day down until the date exists.
void FinalCheck(std::string& work, const Today& today) {
  DateParts p = SplitDateText(work);
  if (p.month > 12) p.month = 12;
  if (p.month == 0) p.month = 1;
  for (int round = 0; round < kDayFixRounds; ++round) {
    if (p.day == 0) p.day = 1;
    if (p.day > 31) p.day = 31;
    DateText date = MakeDateText(p.day, p.month, p.year);
    if (WeekdayOf(date) != kInvalidWeekday) {
      work = date.str();
      return;
    }
    --p.day;
  }
  work = today.text;
}

bool KeywordDate(std::string_view upper, const ClockTime& now, const DateText& todayText,
                 DateText& out) {
  static constexpr std::string_view kWeekdays[7] = {"SO", "MO", "DI", "MI", "DO", "FR", "SA"};
  if (upper == "HEUTE") {
    out = todayText;
    return true;
  }
  if (upper == "MORGEN" || upper == "GESTERN") {
    out = todayText;
    AddDays(out, upper == "MORGEN" ? 1 : -1);
    return true;
  }
  for (int w = 0; w < 7; ++w) {
    if (upper == kWeekdays[w]) {
      int status = 0;
      NextWeekday(now.day, now.month, now.year, w, out, status);
      return true;
    }
  }
  return false;
}

std::string TwoDigitHour(int hour) {
  std::string s;
  s += static_cast<char>('0' + hour / 10 % 10);
  s += static_cast<char>('0' + hour % 10);
  return s;
}

// The correction dialog: proposal and typed text in, the proposal as left by the user out.
class CorrectionDialog : public Dialog {
 public:
  CorrectionDialog(Platform& platform, const DialogTemplate& tmpl, Dialog* parent,
                   std::string_view typed, std::string_view proposal)
      : Dialog(platform, tmpl, parent) {
    // Control order of the template: the proposal first, the typed text second.
    TransferValue proposalValue, typedValue;
    proposalValue.text = std::string(proposal);
    typedValue.text = std::string(typed);
    SetTransfer({proposalValue, typedValue});
    OnCommand(kIdOkButton, [this] {
      TransferBuffer back = ReadTransfer();
      if (!back.empty()) proposal_ = back[0].text;
      Destroy(kIdOkButton);
    });
    OnCommand(kIdAbbruch, [this] { Destroy(kIdAbbruch); });
  }

  const std::string& proposal() const { return proposal_; }

 protected:
  void SetupWindow() override {
    CenterOverParent(*this);
    Focus(kIdProposal);
  }

 private:
  std::string proposal_;
};

// The round of normalising and offering shared by dates and times. The text keeps the user's
// first typing when the dialog is cancelled, whatever round it was.
template <size_t N, typename Normalize>
void CheckWithDialog(Platform& platform, Dialog* parent, CountedString<N>& text, int& result,
                     const DialogTemplate& tmpl, Normalize normalize) {
  const CountedString<N> firstTyping = text;
  for (;;) {
    CountedString<N> work = text;
    if (normalize(work) == 0) {
      text = work;
      result = 0;
      return;
    }
    result = 1;
    CorrectionDialog dialog(platform, tmpl, parent, text.view(), work.view());
    if (RunModal(dialog) != kIdOkButton) {
      text = firstTyping;
      result = -1;
      return;
    }
    text = dialog.proposal();
    if (text == work) return;
  }
}

DialogTemplate MakeCorrection(const char* name, const char* caption, const char* message, int limit,
                              int editWidth) {
  DialogTemplate t;
  t.name = name;
  t.caption = caption;
  t.width = 170;
  t.height = 82;
  ControlTemplate proposal =
      MakeControl(ControlKind::kEdit, kIdProposal, "", 92, 38, editWidth, 12);
  proposal.limit = limit;
  ControlTemplate typed =
      MakeControl(ControlKind::kEdit, kIdTyped, "", 92, 22, editWidth, 12, kDisabled);
  typed.limit = limit;
  // The edits stand in transfer order: the proposal before the typed text.
  t.controls = {
      MakeControl(ControlKind::kStatic, -1, message, 8, 6, 154, 10, kStyleNone),
      MakeControl(ControlKind::kStatic, -1, "Korrekturvorschlag:", 8, 40, 80, 9, kStyleNone),
      proposal,
      MakeControl(ControlKind::kStatic, -1, "Eingabe:", 8, 24, 80, 9, kStyleNone),
      typed,
      MakeControl(ControlKind::kPushButton, kIdOkButton, "&Ok", 28, 60, 52, 15,
                  kTabStop | kDefaultButton),
      MakeControl(ControlKind::kPushButton, kIdAbbruch, "&Abbruch", 90, 60, 52, 15),
  };
  return t;
}

// One axis: centred over the parent, kept on the screen.
int CenteredPosition(int s, int screen, int parentSize, int parentPos) {
  if (screen < s) return 0;
  int pos = parentSize >= s ? parentPos + (parentSize - s) / 2 : parentPos - (s - parentSize) / 2;
  if (pos < 0 || pos > screen) return 0;
  if (pos + s > screen) pos = screen - s;
  return pos;
}

}  // namespace

int NormalizeDate(DateText& text, const Clock& clock) {
  DateInput input(text.view());
  int r = NormalizeDate(input, clock);
  text = input.view();
  return r;
}

int NormalizeDate(DateInput& text, const Clock& clock) {
  const ClockTime now = clock.Now();
  const DateText todayText = TodayText(clock);
  const Today today{todayText.str(), todayText.str().substr(3, 2), todayText.str().substr(6, 2)};
  const std::string typed = text.str();
  std::string work = typed;

  if (typed.empty()) {
    text = todayText;  // the passes below make today's date of the empty work text
  } else {
    std::string upper = typed.substr(0, kDateChars);
    UpcaseText(upper);
    DateText keywordDate;
    if (KeywordDate(upper, now, todayText, keywordDate)) {
      text = keywordDate;
      return 0;
    }
    ShortenFourDigitYear(work);
  }

  bool ended = false;
  for (int pass = 0; pass < kShapePasses && !ended; ++pass)
    ended = ShapePass(work, today) != PassEnd::kGoOn;
  if (!ended) work = today.text;

  FinalCheck(work, today);
  text = work;
  return text == typed ? 0 : -1;
}

int NormalizeTime(TimeText& text, const Clock& clock) {
  const std::string typed = text.str();
  auto c = [&](size_t k) -> char { return k <= typed.size() ? typed[k - 1] : '\0'; };
  const std::string next = TwoDigitHour(clock.Now().hour + 1);

  std::string hour, minutes;
  if (typed.size() == 3 && IsDigit(c(1)) && IsDigit(c(2)) && IsDigit(c(3))) {
    // 930 is half past nine, not hour 93.
    hour = std::string("0") + c(1);
    minutes = typed.substr(1, 2);
  } else {
    if (IsDigit(c(1)))
      hour = IsDigit(c(2)) ? std::string{c(1), c(2)} : std::string{'0', c(1)};
    else
      hour = next;
    for (size_t k = 3; k <= 5; ++k)
      if (IsDigit(c(k))) minutes += c(k);
    if (minutes.empty())
      minutes = "00";
    else if (minutes.size() == 1)
      minutes = "0" + minutes;
  }

  const std::string work = hour + minutes;
  std::string result = work.substr(0, 2) + ":" + work.substr(2, 2);
  if (!(result.substr(0, 2) < "24")) result.replace(0, 2, "00");
  if (result.substr(3, 2) > "59") result.replace(3, 2, "00");
  text = result;
  return text == typed ? 0 : -1;
}

bool TakeFourDigitYear(DateInput& text, const Clock& clock) {
  std::string work = text.str();
  if (!ShortenFourDigitYear(work)) return false;
  DateInput shortened(work);
  if (NormalizeDate(shortened, clock) != 0) return false;
  text = shortened;
  return true;
}

void CheckDate(Platform& platform, Dialog* parent, DateInput& text, int& result) {
  CheckWithDialog(platform, parent, text, result, DateCorrectionTemplate(),
                  [&](DateInput& t) { return NormalizeDate(t, platform.clock()); });
}

void CheckDate(Platform& platform, Dialog* parent, DateText& text, int& result) {
  DateInput input(text.view());
  CheckDate(platform, parent, input, result);
  text = input.view();
}

void CheckTime(Platform& platform, Dialog* parent, TimeText& text, int& result) {
  CheckWithDialog(platform, parent, text, result, TimeCorrectionTemplate(),
                  [&](TimeText& t) { return NormalizeTime(t, platform.clock()); });
}

void CenterOverParent(Dialog& window) {
  const Size screen = window.platform().ScreenSize();
  const Rect own = window.NormalPlacement();
  // Without a parent window the screen stands in for it.
  Rect parent{0, 0, screen.width, screen.height};
  if (Dialog* p = window.Parent(); p && p->IsOpen()) parent = p->NormalPlacement();
  const int x =
      CenteredPosition(own.right - own.left, screen.width, parent.right - parent.left, parent.left);
  const int y =
      CenteredPosition(own.bottom - own.top, screen.height, parent.bottom - parent.top, parent.top);
  window.Move(x, y);
}

const DialogTemplate& DateCorrectionTemplate() {
  static const DialogTemplate t =
      MakeCorrection("DLG_DATKORREKTUR", "Datum - Korrektur",
                     "Das eingegebene Datum ist nicht gültig. "_ansi, kDateInputChars, 40);
  return t;
}

const DialogTemplate& TimeCorrectionTemplate() {
  static const DialogTemplate t =
      MakeCorrection("DLG_TIMEKORREKTUR", "Zeit - Korrektur",
                     "Die eingegebene Zeit ist nicht gültig. "_ansi, 5, 30);
  return t;
}

}  // namespace quend
