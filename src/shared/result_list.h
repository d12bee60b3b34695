#pragma once
// The one modal list in which every book shows its search hits and pick lists. A caller gives the
// list's kind and its lines, which know their order, and gets back the button and the choice.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "shared/list_state.h"

namespace quend {

class Platform;

// Control ids of the lists; the buttons double as DialogResult codes.
enum ResultListControl : int {
  kResultListBox = 401,
  kResultOk = 124,
  kResultAbbruch = 111,
  kResultNeu = 151,
  kResultDrucken = 103,
};

// The order of a ResultLines, fixed when it is made. The names are those the list record keeps.
enum class LineOrder : uint8_t {
  kInsertion,  // "NO": every line goes to the end
  kBytes,      // "string": by plain byte comparison of the whole line
  kDate,       // "datum": by the date in the first eight characters
};
std::string_view LineOrderName(LineOrder order);

// Text lines in their order. Under the sorting orders a line equal to existing ones goes before
// all of them.
class ResultLines {
 public:
  explicit ResultLines(LineOrder order) : order_(order) { lines_.reserve(10); }

  LineOrder order() const { return order_; }
  // Stores a copy (up to a NUL, the line's end); returns its place.
  size_t Insert(std::string_view line);
  // As Insert, for a caller that needs no place: the lines added one after another are put in
  // order once, when the collection is next read.
  void Add(std::string_view line);
  // Which line this was among those added (0 for the first Add or Insert): a caller that keeps
  // an entry per line in the order it added them finds the entry of the line at place.
  size_t AddedAs(size_t place) const {
    Settle();
    return added_[place];
  }

  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const std::string& operator[](size_t i) const { return lines()[i]; }
  const std::vector<std::string>& lines() const {
    Settle();
    return lines_;
  }
  std::vector<std::string>::const_iterator begin() const { return lines().begin(); }
  std::vector<std::string>::const_iterator end() const { return lines().end(); }
  void Clear() {
    lines_.clear();
    added_.clear();
    settled_ = 0;
  }

 private:
  // The lines added behind the ordered ones go into their places.
  void Settle() const;

  LineOrder order_;
  // lines_[0, settled_) are in order, and added_[i] is the number of the addition of lines_[i];
  // the lines behind them are numbered by their places.
  mutable std::vector<std::string> lines_;
  mutable std::vector<uint32_t> added_;
  mutable size_t settled_ = 0;
};

// Lines whose entries carry their keys (a record number, a card position, a shelf mark, a day),
// so that the chosen line's entry is known without reading it back out of the line's text.
template <class Key>
class KeyedLines {
 public:
  explicit KeyedLines(LineOrder order) : lines_(order) {}

  // The key is taken by reference: a small key decoded just before is copied after the line is
  // stored, not while its bytes are still being written.
  void Add(std::string_view line, const Key& key) {
    lines_.Add(line);
    keys_.push_back(key);
  }
  void Add(std::string_view line, Key&& key) {
    lines_.Add(line);
    keys_.push_back(std::move(key));
  }
  // The key of the line at place.
  const Key& KeyAt(size_t place) const { return keys_[lines_.AddedAs(place)]; }

  const ResultLines& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }

 private:
  ResultLines lines_;
  std::vector<Key> keys_;  // in the order of addition
};

// Which list is shown, which empty-list message it has. The names are those the list record
// keeps.
enum class ListKind : uint8_t { kSuchen, kKalsuche, kBibo, kBiboNut, kPost };
std::string_view ListKindName(ListKind kind);

// How a list ended: the id of the button (kResultOk, kResultAbbruch, kResultNeu,
// kResultDrucken), and on Ok the place of the chosen line in the ResultLines.
struct [[nodiscard]] ListAnswer {
  // 0 when no list was shown and nothing was asked (the calendar's empty list).
  int button = kResultAbbruch;
  int index = -1;

  bool ok() const { return button == kResultOk && index >= 0; }
  size_t place() const { return static_cast<size_t>(index); }
};

// The application's record of the last list, kept as the desk's globals held it: the kind, the
// lines' order, the button and on Ok the chosen line. The lists never read it.
void NoteList(ListState& record, ListKind kind, const ResultLines& lines, const ListAnswer& answer);
// As NoteList, for the mail log's hits, which leave the kind as it was.
void NoteList(ListState& record, const ResultLines& lines, const ListAnswer& answer);

// The list dialog. Descendants (the card overview) show a part of the lines and map their
// selection back to a place in the whole collection.
class SearchResultList : public Dialog {
 public:
  SearchResultList(Platform& platform, DialogTemplate tmpl, Dialog* parent,
                   const ResultLines& lines);

  // The place chosen by Ok; -1 before.
  int Chosen() const { return chosen_; }

 protected:
  void SetupWindow() override;
  // Fills the list box in the given order and selects the first line.
  void ShowLines(const std::vector<std::string>& shown);
  // The place in the whole collection of the list box's selection; -1 when nothing is chosen,
  // and Ok leaves the list open.
  virtual int PlaceOfSelection(int selection) const;
  // Ends the list with the button's id.
  void EndWith(int id);
  const ResultLines& lines() const { return lines_; }

 private:
  void Choose();

  const ResultLines& lines_;
  int chosen_ = -1;
};

// Runs a list dialog and answers with its button and, on Ok, its choice.
ListAnswer RunList(SearchResultList& list);

// Shows the list of that kind, or for an empty collection the kind's message instead.
ListAnswer ShowResultList(Platform& platform, ListKind kind, Dialog* parent,
                          const ResultLines& lines);
// The mail log's search hits: always DLG_CSEBOX, and an empty list asks under the caption
// "Quendelhof - Kartei".
ListAnswer ShowSearchHits(Platform& platform, Dialog* parent, const ResultLines& lines);

const DialogTemplate& ResultListTemplate(ListKind kind);
// The template for a kind's name; an unknown name gets the plain search list DLG_CSEBOX.
const DialogTemplate& ResultListTemplate(std::string_view kind);
// Every list template, for the check that both backends build them alike.
std::vector<DialogTemplate> AllResultListTemplates();

}  // namespace quend
