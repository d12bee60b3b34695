#pragma once
// The one modal list in which every book shows its search hits and pick lists. Callers set it up
// and read its answer through the application's ListState.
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

// Text lines kept in the order that the state's ListOrder names at each insertion: "NO" (and
// anything else) appends; "string" sorts by bytes; "datum" by the date in the first eight
// characters. Under the sorting orders a line equal to existing ones goes before all of them.
class ResultLines {
 public:
  explicit ResultLines(const ListState& lists) : lists_(&lists) { lines_.reserve(10); }

  // Stores a copy (up to a NUL, the line's end); returns its place.
  size_t Insert(std::string_view line);
  // As Insert, for a caller that needs no place: the lines added one after another are put in
  // order once, when the collection is next read, with the order each was added under.
  void Add(std::string_view line);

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
    settled_ = 0;
  }

 private:
  // The lines added behind the ordered ones go into their places.
  void Settle() const;

  const ListState* lists_;
  // lines_[0, settled_) are in order; the rest were added under pendingOrder_.
  mutable std::vector<std::string> lines_;
  mutable size_t settled_ = 0;
  CountedString<8> pendingOrder_;
};

// The list dialog. Descendants (the card overview) show a part of the lines and map their
// selection back to a place in the whole collection.
class SearchResultList : public Dialog {
 public:
  SearchResultList(Platform& platform, DialogTemplate tmpl, Dialog* parent,
                   const ResultLines& lines, ListState& lists);

 protected:
  void SetupWindow() override;
  // Fills the list box in the given order and selects the first line.
  void ShowLines(const std::vector<std::string>& shown);
  // Ok on the list box's selection: sets SelectedIndex and SelectedLine. False when nothing is
  // chosen; the list then stays open.
  virtual bool StoreChoice(int selection);
  // Stores the button's result and ends the list.
  void EndWith(int id);
  const ResultLines& lines() const { return lines_; }
  ListState& lists() const { return lists_; }

 private:
  void Choose();

  const ResultLines& lines_;
  ListState& lists_;
};

// Shows the list that lists.ListKind names, or for an empty collection that kind's message
// instead. Sets lists.DialogResult (and on Ok SelectedLine and SelectedIndex); returns
// DialogResult.
int ShowResultList(Platform& platform, ListState& lists, Dialog* parent, const ResultLines& lines);
// The mail log's search hits: always DLG_CSEBOX, and an empty list asks under the caption
// "Quendelhof - Kartei".
int ShowSearchHits(Platform& platform, ListState& lists, Dialog* parent, const ResultLines& lines);

// The template for a ListKind; an unknown kind gets the plain search list DLG_CSEBOX.
const DialogTemplate& ResultListTemplate(std::string_view kind);
// Every list template, for the check that both backends build them alike.
std::vector<DialogTemplate> AllResultListTemplates();

}  // namespace quend
