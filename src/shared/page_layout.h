#pragma once
// Printed layouts on paper: a page head with the heading and the date, a foot with the page
// number, and between them headings, paragraphs and tables that break from page to page between
// their rows. Fonts are in points and every distance follows from them, so that a layout looks
// the same on any printer. Texts are Windows-1252.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace quend {

class Application;
class Dialog;

// A face without serifs, in points.
Font PrintFont(double points, int weight = 400, bool italic = false);

// The words of the text in lines no wider than width; a word wider than a line is broken.
// Line ends in the text ("\r\n", "\n") end a line. An empty text gives no line.
std::vector<std::string> WrapText(const Canvas& canvas, std::string_view text, int width);
// The text, shortened with "…" where it is wider than width.
std::string FitText(const Canvas& canvas, std::string_view text, int width);

// The mark of an appointment's colour level in a square box: 0 white a ring, 1 green a disc,
// 2 yellow a triangle, 3 red a square, so that the levels differ on a grey printer too.
void DrawLevelMark(Canvas& canvas, const Rect& box, int level);

// One line of text inside a table cell.
struct CellLine {
  std::string text;
  int weight = 400;
  bool italic = false;
  double points = 0;  // 0: the table's own size
  int mark = -1;      // a colour level's mark before the text, 0..3; -1 none
  int maxLines = 0;   // the wrapped lines kept, the last one shortened with "…"; 0 all
};
using Cell = std::vector<CellLine>;

struct Column {
  std::string heading;
  int share = 1;  // of the page's width, against the other columns' shares
};

class LayoutPrintout : public Printout {
 public:
  // title names the document in the print queue; heading stands on top of every page, with
  // "Stand: <today>" at its right.
  LayoutPrintout(std::string title, std::string heading, std::string today);

  // A line under the heading of the first page (a holiday, a person).
  void AddSubheading(std::string text);
  // A section's heading; it never stands alone at the foot of a page.
  void AddHeading(std::string text);
  // Text wrapped to the page's width (indented by indent tenths of a text line), breaking
  // between its lines.
  void AddParagraph(std::string text, double points = 10, bool italic = false, int indent = 0);
  void AddSpace();
  // A table starts: its column headings are repeated on each page it continues on. grid draws
  // the cell borders; minLines is the least height of a row in lines of the table's text.
  void BeginTable(std::vector<Column> columns, double points = 9.5, bool grid = false,
                  int minLines = 0);
  // A row of the table begun last, one cell per column; shaded rows have a grey ground.
  // minLines >= 0 stands for the table's own least height in this row.
  void AddRow(std::vector<Cell> cells, bool shaded = false, int minLines = -1);
  void EndTable();

  std::string Title() const override { return title_; }
  void SetPrintParams(Canvas& canvas, Size pageSize) override;
  int PageCount() override { return static_cast<int>(pages_.size()); }
  bool HasNextPage(int page) override { return page < PageCount(); }
  void PrintPage(Canvas& canvas, int page) override;

 private:
  // A piece of the layout that is never split: its height at the page's width and its drawing.
  struct Piece {
    int height = 0;
    bool keepWithNext = false;
    int table = -1;  // the table whose headings a continued page repeats
    bool tableHead = false;
    std::function<void(Canvas&, int x, int y, int width)> draw;
  };
  struct Table {
    std::vector<Column> columns;
    double points = 9.5;
    bool grid = false;
    int minLines = 0;
  };
  struct Item {
    enum class Kind { kSubheading, kHeading, kParagraph, kSpace, kTableHead, kRow, kTableEnd };
    explicit Item(Kind k, std::string t = {}, double p = 10)
        : kind(k), text(std::move(t)), points(p) {}
    Kind kind;
    std::string text;
    double points = 10;
    bool italic = false;
    int indent = 0;
    int table = -1;
    std::vector<Cell> cells;
    bool shaded = false;
    int minLines = -1;
  };

  void Expand(Canvas& canvas, int width);
  std::vector<int> ColumnLefts(const Table& table, int width) const;
  int CellHeight(Canvas& canvas, const Table& table, const Cell& cell, int width) const;
  void DrawCell(Canvas& canvas, const Table& table, const Cell& cell, int x, int y,
                int width) const;
  int HeadHeight(Canvas& canvas) const;
  int FootHeight(Canvas& canvas) const;

  std::string title_, heading_, today_;
  std::vector<Table> tables_;
  std::vector<Item> items_;
  std::vector<Piece> pieces_;
  // Each page: its first piece, the piece after its last, and the table it continues (-1).
  struct Page {
    size_t first = 0, end = 0;
    int continues = -1;
  };
  std::vector<Page> pages_;
  Size page_;
  int pad_ = 0;
};

// Prints through the application's printer with its print dialog over parent; the printer tells
// its own failures.
void PrintLayout(Application& app, Dialog* parent, Printout& printout);

}  // namespace quend
