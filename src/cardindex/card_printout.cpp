/*
 * Turns a card into lines of text and prints them, on request with its note. CardPrintoutLines
 * ends with the heading of the note, so PrintCard always has something to put under it: the note's
 * lines or a word on why they are not there. The lines then pass through a file, and what is read
 * back goes to the printer. Columns are made with blanks and line up only in a font of fixed
 * width.
 */
#include "cardindex/card_printout.h"

#include "platform/ansi_text.h"
#include "shared/date_time.h"
#include "shared/file_messages.h"
#include "shared/text_printout.h"

namespace quend {

namespace {

constexpr const char* kDateLabel = "Datum des Ausdrucks: ";
constexpr const char* kPositionLabel = "Amtsbezeichnung: ";
constexpr const char* kBirthLabel = "  Geb.: ";
// As wide as the three address labels and the country label, 17 characters each, so that continued
// lines stand under the value. A changed label needs the same width.
constexpr const char* kAddressIndent = "                 ";  // 17 blanks
constexpr const char* kCountryLabel = "           Land: ";
constexpr const char* kColumnHeading = "  (dienstlich)                         (privat)";
constexpr const char* kSwitchboardLabel = "Zentrale: ";
constexpr const char* kMobileLabel = "Mobiltelefon: ";
constexpr const char* kMobileSeparator = "    ";
constexpr const char* kMailLabel = "E-Mail: ";
// The width of "E-Mail: ", so that the rest of a long address stands under its beginning.
constexpr const char* kMailIndent = "        ";  // 8 blanks
constexpr const char* kNoteHeading = "Bemerkung:";
constexpr const char* kNoNote = "nicht angelegt";
constexpr const char* kNoteLeftOut = "nicht mitgedruckt";
constexpr const char* kNoteQuestion =
    "Bemerkung mitdrucken ? Seitengröße wird eventuell überschritten."_ansi;
constexpr const char* kNoteCaption = "Bemerkung - Drucken";

constexpr size_t kPositionColumn = 33;  // the Amtsbezeichnung is padded to this width
constexpr size_t kLeftColumn = 28;      // a left telephone value is padded to this width
constexpr size_t kMailFirstLine = 70;
constexpr size_t kNoteLineChars = 50;
constexpr size_t kNoteLineExtra = 10;

// A value longer than width is not cut; it pushes what follows it to the right.
std::string Padded(std::string_view value, size_t width) {
  std::string s(value);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// The street after its label; a comma starts a second line under the first.
void AddStreet(std::vector<std::string>& out, const char* label, std::string_view street) {
  // Only the first comma splits: "Hof 5, Haus B, links" becomes "Hof 5" and, below it, "Haus B,
  // links". One blank after the comma is dropped.
  size_t comma = street.find(',');
  if (comma == std::string_view::npos) {
    out.push_back(std::string(label).append(street));
    return;
  }
  std::string_view rest = street.substr(comma + 1);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  out.push_back(std::string(label).append(street.substr(0, comma)));
  out.push_back(std::string(kAddressIndent).append(rest));
}

void AddAddress(std::vector<std::string>& out, const char* label, std::string_view street,
                std::string_view plz, std::string_view ort) {
  AddStreet(out, label, street);
  out.push_back(std::string(kAddressIndent).append(plz).append(" ").append(ort));
}

void AddColumns(std::vector<std::string>& out, const char* leftLabel, std::string_view left,
                const char* rightLabel, std::string_view right) {
  // Left labels are 10 characters and right ones 9, so a right value begins after 10 + 28 + 9 = 47
  // characters in each row. New labels must keep these widths.
  out.push_back(leftLabel + Padded(left, kLeftColumn) + rightLabel + std::string(right));
}

}  // namespace

std::vector<std::string> CardPrintoutLines(const CardRecord& card, std::string_view today) {
  std::vector<std::string> out;
  out.push_back(std::string(kDateLabel).append(today));
  // A card without a name, such as one for an institution alone, loses the name line, the line
  // with Amtsbezeichnung and Geb., and the blank line after them. Other empty fields still print
  // their lines.
  if (!card.name.empty()) {
    // The title goes before the first name, giving "Muster, Dr. Eva"; without a title no stray
    // blank is left.
    std::string given =
        card.titel.empty() ? card.vorname.str() : card.titel.str() + " " + card.vorname.str();
    out.push_back(card.name.str() + ", " + given);
    out.push_back(kPositionLabel + Padded(card.amtsbezeichnung, kPositionColumn) + kBirthLabel +
                  card.geb.str());
    out.emplace_back();
  }
  out.push_back(card.institution1.str());
  out.push_back(card.institution2.str());
  out.push_back(card.institution3.str());
  out.emplace_back();
  AddAddress(out, "Postanschrift:   ", card.postStreet, card.postPlz, card.postOrt);
  AddAddress(out, "Hausanschrift:   ", card.hausStreet, card.hausPlz, card.hausOrt);
  AddAddress(out, "Privatanschrift: ", card.privatStreet, card.privatPlz, card.privatOrt);
  out.push_back(kCountryLabel + card.land.str());
  out.push_back(kColumnHeading);
  AddColumns(out, " Vorwahl: ", card.vorwahlDienst, "Vorwahl: ", card.vorwahlPrivat);
  AddColumns(out, " Telefon: ", card.telefon1Dienst, "Telefon: ", card.telefon1Privat);
  AddColumns(out, "          ", card.telefon2Dienst, "         ", card.telefon2Privat);
  AddColumns(out, "     Fax: ", card.faxDienst, "    Fax: ", card.faxPrivat);
  out.push_back(kSwitchboardLabel + card.zentrale.str());
  out.push_back(kMobileLabel + card.mobil1.str() + kMobileSeparator + card.mobil2.str());
  std::string_view mail = card.email;
  // Up to 70 characters stay on one line. With 75 the first 70 are followed by a second line of 5;
  // that second line is not divided again, however long it is.
  if (mail.size() <= kMailFirstLine) {
    out.push_back(kMailLabel + std::string(mail));
  } else {
    out.push_back(kMailLabel + std::string(mail.substr(0, kMailFirstLine)));
    out.push_back(kMailIndent + std::string(mail.substr(kMailFirstLine)));
  }
  out.push_back(kNoteHeading);
  return out;
}

std::vector<std::string> NoteLines(std::string_view noteText) {
  std::string text;
  text.reserve(noteText.size());
  // A line break of CR and LF becomes a single blank, so the words on both sides stay apart and
  // the note is wrapped anew as one running text.
  for (char c : noteText) {
    if (c == '\r') {
      text += ' ';
    } else if (c != '\n') {
      text += c;
    }
  }
  std::vector<std::string> lines;
  size_t taken = 0;
  // Each line takes what follows the last; once the text is used up one empty line is produced
  // and the note ends (taken at its word, "while the characters taken do not exceed the
  // length" would go on producing empty lines for ever).
  for (;;) {
    const size_t start = taken;
    taken = std::min(taken + kNoteLineChars, text.size());
    // After 50 characters the line takes up to 10 more to finish a word and stops after the first
    // blank, which stays at its end. A longer word is cut at 60: 130 characters without a blank
    // give lines of 60, 60 and 10, then the empty one.
    for (size_t extra = 0; extra < kNoteLineExtra && taken < text.size(); ++extra) {
      if (text[taken++] == ' ') break;
    }
    lines.push_back(text.substr(start, taken - start));
    if (taken == start) break;
  }
  return lines;
}

PrintResult PrintCard(Application& app, Dialog* parent, const CardRecord& card, CardNotes& store,
                      NoteEdit& note, const std::string& printDir) {
  Platform& platform = app.platform();
  Printer* printer = app.printer();
  // Checked before the question about the note, so that nobody is asked about a printout that
  // cannot take place.
  if (!printer) {
    platform.MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
    return PrintResult::kFailed;
  }
  std::vector<std::string> lines = CardPrintoutLines(card, TodayText(platform.clock()));

  const int answer =
      platform.MessageBox(kNoteQuestion, kNoteCaption, MbIcon::kQuestion, MbButtons::kYesNoCancel);
  // Anything but a clear Yes or No counts as Cancel, and no file has been written yet.
  if (answer != kIdYes && answer != kIdNo) return PrintResult::kCancelled;
  if (answer == kIdNo) {
    lines.push_back(kNoteLeftOut);
  } else {
    CardStatus status = CardStatus::kFound;
    // An edited note is printed as it stands in the window; a card without note number has an
    // empty note.
    if (note.state != NoteState::kEdited) status = store.LoadNote(note);
    if (status == CardStatus::kNoEntry) {
      lines.push_back(kNoNote);
    } else {
      for (std::string& line : NoteLines(note.text)) lines.push_back(std::move(line));
    }
  }

  // The lines travel through print.tmp, which exists only while the printout is prepared.
  TextLines printed;
  FileResult r = PassThroughPrintFile(printDir + kPrintFileName, lines, printed);
  // A failure in reading the lines back is told as a failed printout; other file failures get the
  // file message below. Either way nothing reaches the printer.
  if (r.op == FileOp::kRead) {
    platform.MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
    return PrintResult::kFailed;
  }
  if (ShowFileFailure(platform, FileTask::kSaveCard, r)) return PrintResult::kFailed;
  TextPrintout printout(kPrintFileName, printed);
  return printer->Print(parent, printout);
}

}  // namespace quend
