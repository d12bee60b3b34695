/*
 * Collects headings, paragraphs and tables as items, turns them into measured pieces for one page
 * width, and spreads the pieces over pages. The Add and table methods only store; SetPrintParams
 * does the measuring and fixes which pieces each page holds, and PrintPage replays their draw
 * functions from the top down. SetPrintParams therefore has to run before PrintPage, and again
 * after items are added or the page size changes. Measuring and drawing share the same fonts,
 * padding and wrapping; a change to one side alone makes rows overlap or leaves gaps.
 */
#include "shared/page_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "shared/application.h"

namespace quend {

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr Color kRule{120, 120, 120};
constexpr Color kFaint{190, 190, 190};
constexpr Color kShade{232, 232, 232};
constexpr double kHeadingPoints = 14;
constexpr double kFootPoints = 8;
// A single byte in Windows-1252, so FitText can take it off with one pop_back.
constexpr char kEllipsis = '\x85';

// Never 0, so that a rule stays visible with small padding: a pad of 5 gives 1, a pad of 18 gives
// 3.
int RuleWidth(int pad) {
  return std::max(1, pad / 6);
}

// The views point into text, which must outlive them. Empty text gives one empty line, and a final
// line break gives an empty line after it: "a\r\nb\n" becomes "a", "b" and "".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

}  // namespace

Font PrintFont(double points, int weight, bool italic) {
  Font f;
  f.points = points;
  f.weight = weight;
  f.italic = italic;
  f.family = FontFamily::kSwiss;
  return f;
}

// Measures with the font set on the canvas, so the caller sets it first. Words fill a line as long
// as they fit; runs of blanks shrink to one and leading blanks go. Empty lines inside the text are
// kept, those at its end dropped, so text of blanks alone gives no line at all.
std::vector<std::string> WrapText(const Canvas& canvas, std::string_view text, int width) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  for (std::string_view para : SplitLines(text)) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < para.size()) {
      while (i < para.size() && para[i] == ' ') ++i;
      if (i >= para.size()) break;
      size_t end = para.find(' ', i);
      if (end == std::string_view::npos) end = para.size();
      std::string_view word = para.substr(i, end - i);
      i = end;
      std::string tried = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      if (canvas.TextWidth(tried) <= width) {
        line = std::move(tried);
        continue;
      }
      if (!line.empty()) {
        lines.push_back(line);
        any = true;
        line.clear();
      }
      // A word wider than the line goes over several, broken where the line is full.
      std::string piece;
      // The test for an empty piece lets at least one character onto each line, so the loop also
      // ends when width is smaller than a single character.
      for (char c : word) {
        if (!piece.empty() && canvas.TextWidth(piece + c) > width) {
          lines.push_back(piece);
          any = true;
          piece.clear();
        }
        piece += c;
      }
      // The rest of a broken word stays open, so the next word can still join it on the same line.
      line = std::move(piece);
    }
    // A paragraph without words adds one empty line here, which keeps the distance between its
    // neighbours.
    if (!line.empty() || !any) lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Text that fits comes back unchanged. Otherwise characters go from the end until the rest fits
// together with the ellipsis; blanks before it go too, so "Anna Berg" can become "Anna…" but not
// "Anna …". If nothing fits, the ellipsis alone is returned, even when it is wider than width.
std::string FitText(const Canvas& canvas, std::string_view text, int width) {
  if (canvas.TextWidth(text) <= width) return std::string(text);
  std::string cut(text);
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (canvas.TextWidth(cut + kEllipsis) <= width) break;
  }
  return cut + kEllipsis;
}

// Levels 2 and 3 have shapes of their own; every other value gets a circle, filled green for level
// 1 and white otherwise.
void DrawLevelMark(Canvas& canvas, const Rect& box, int level) {
  const int w = box.right - box.left, h = box.bottom - box.top;
  const int cx = box.left + w / 2, cy = box.top + h / 2;
  std::vector<Point> corners;
  Color fill{255, 255, 255};
  switch (level) {
    case 2:  // yellow: a triangle standing on its base
      corners = {{cx, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
      fill = {240, 200, 0};
      break;
    case 3:  // red: a square
      corners = {{box.left, box.top},
                 {box.right, box.top},
                 {box.right, box.bottom},
                 {box.left, box.bottom}};
      fill = {210, 30, 30};
      break;
    default: {  // white a ring, green a disc
      const double r = std::min(w, h) / 2.0;
      // The circle is a polygon of 24 corners, 15 degrees apart. With r = 6, k = 0 gives (cx + 6,
      // cy) and k = 6 gives (cx, cy + 6).
      for (int k = 0; k < 24; ++k) {
        const double a = k * 3.14159265358979 / 12;
        corners.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))),
                           cy + static_cast<int>(std::lround(r * std::sin(a)))});
      }
      if (level == 1) fill = {40, 160, 60};
      break;
    }
  }
  canvas.Polygon(corners, fill, kBlack);
}

// The title is printed in the foot, the heading in the head; an empty today leaves the date out.
LayoutPrintout::LayoutPrintout(std::string title, std::string heading, std::string today)
    : title_(std::move(title)), heading_(std::move(heading)), today_(std::move(today)) {}

void LayoutPrintout::AddSubheading(std::string text) {
  items_.push_back(Item(Item::Kind::kSubheading, std::move(text), 11));
}

void LayoutPrintout::AddHeading(std::string text) {
  items_.push_back(Item(Item::Kind::kHeading, std::move(text), 12));
}

// The indent counts tenths of the line height of the paragraph's own font: 15 at a line height of
// 40 moves the text by 60.
void LayoutPrintout::AddParagraph(std::string text, double points, bool italic, int indent) {
  Item item(Item::Kind::kParagraph, std::move(text), points);
  item.italic = italic;
  item.indent = indent;
  items_.push_back(std::move(item));
}

void LayoutPrintout::AddSpace() {
  items_.push_back(Item(Item::Kind::kSpace));
}

// Items refer to their table by index, not by address, because tables_ may move its contents as
// further tables are added.
void LayoutPrintout::BeginTable(std::vector<Column> columns, double points, bool grid,
                                int minLines) {
  tables_.push_back({std::move(columns), points, grid, minLines});
  Item item(Item::Kind::kTableHead);
  item.table = static_cast<int>(tables_.size()) - 1;
  items_.push_back(std::move(item));
}

// The row joins the table begun last, so BeginTable must come first; without one the index would
// be -1. A negative minLines leaves the minimum to the table, while 0 overrides it with none.
void LayoutPrintout::AddRow(std::vector<Cell> cells, bool shaded, int minLines) {
  Item item(Item::Kind::kRow);
  item.table = static_cast<int>(tables_.size()) - 1;
  item.cells = std::move(cells);
  item.shaded = shaded;
  item.minLines = minLines;
  items_.push_back(std::move(item));
}

void LayoutPrintout::EndTable() {
  items_.push_back(Item(Item::Kind::kTableEnd));
}

// Returns one edge more than there are columns, so column k spans lefts[k] to lefts[k + 1]. Shares
// 1, 2, 1 over a width of 400 give 0, 100, 300, 400. Each edge comes from the running sum, so
// rounding does not add up, and the last one is exactly width. A share below 1 counts as 1.
std::vector<int> LayoutPrintout::ColumnLefts(const Table& table, int width) const {
  int total = 0;
  for (const Column& c : table.columns) total += std::max(c.share, 1);
  std::vector<int> lefts;
  int sum = 0;
  for (const Column& c : table.columns) {
    lefts.push_back(total > 0 ? static_cast<int>(static_cast<int64_t>(width) * sum / total) : 0);
    sum += std::max(c.share, 1);
  }
  lefts.push_back(width);
  return lefts;
}

// Has to mirror DrawCell line by line: same font, same indent for a mark, same limit of lines. An
// empty text still takes one line, and a maxLines of 0 sets no limit. The canvas is left with the
// font of the last line measured.
int LayoutPrintout::CellHeight(Canvas& canvas, const Table& table, const Cell& cell,
                               int width) const {
  int h = 0;
  for (const CellLine& line : cell) {
    canvas.SetFont(
        PrintFont(line.points > 0 ? line.points : table.points, line.weight, line.italic));
    const int lh = canvas.TextHeight();
    const int indent = line.mark >= 0 ? lh : 0;
    size_t n = std::max<size_t>(WrapText(canvas, line.text, width - indent).size(), 1);
    if (line.maxLines > 0) n = std::min<size_t>(n, line.maxLines);
    h += static_cast<int>(n) * lh;
  }
  return h;
}

void LayoutPrintout::DrawCell(Canvas& canvas, const Table& table, const Cell& cell, int x, int y,
                              int width) const {
  for (const CellLine& line : cell) {
    canvas.SetFont(
        PrintFont(line.points > 0 ? line.points : table.points, line.weight, line.italic));
    const int lh = canvas.TextHeight();
    int indent = 0;
    if (line.mark >= 0) {
      // The mark takes six tenths of the line height and is centred in it: a height of 20 gives a
      // size of 12, placed 4 below y. The text moves right by a full line height.
      const int size = lh * 6 / 10;
      const int top = y + (lh - size) / 2;
      DrawLevelMark(canvas, {x, top, x + size, top + size}, line.mark);
      indent = lh;
    }
    std::vector<std::string> wrapped = WrapText(canvas, line.text, width - indent);
    if (wrapped.empty()) wrapped.emplace_back();
    if (line.maxLines > 0 && wrapped.size() > static_cast<size_t>(line.maxLines)) {
      wrapped.resize(line.maxLines);
      // The ellipsis shows that lines were dropped. If it makes the line too wide, FitText removes
      // it first and then shortens the text, so only one remains.
      wrapped.back() = FitText(canvas, wrapped.back() + kEllipsis, width - indent);
    }
    for (const std::string& text : wrapped) {
      canvas.Text(x + indent, y, text);
      y += lh;
    }
  }
}

// Three pads hold the gap under the heading, the double rule and the distance to the first piece.
// Like FootHeight, it leaves its own font set on the canvas.
int LayoutPrintout::HeadHeight(Canvas& canvas) const {
  canvas.SetFont(PrintFont(kHeadingPoints, 700));
  return canvas.TextHeight() + 3 * pad_;
}

int LayoutPrintout::FootHeight(Canvas& canvas) const {
  canvas.SetFont(PrintFont(kFootPoints));
  return canvas.TextHeight() + 2 * pad_;
}

// Pieces know their height but not their place, which they get when drawn. The draw functions of
// tables keep this and a reference into tables_, so between here and PrintPage the object must
// stay where it is and no table may be added.
void LayoutPrintout::Expand(Canvas& canvas, int width) {
  pieces_.clear();
  const int rule = RuleWidth(pad_);
  for (const Item& item : items_) {
    switch (item.kind) {
      case Item::Kind::kSubheading:
      case Item::Kind::kParagraph: {
        const bool sub = item.kind == Item::Kind::kSubheading;
        const Font font = PrintFont(item.points, sub ? 700 : 400, item.italic);
        canvas.SetFont(font);
        const int indent = canvas.TextHeight() * item.indent / 10;
        const int lh = canvas.TextHeight();
        // Each wrapped line is a piece of its own, so a long paragraph can run on over a page
        // break.
        for (std::string& line : WrapText(canvas, item.text, width - indent)) {
          Piece p;
          p.height = lh;
          p.draw = [font, indent, line = std::move(line)](Canvas& c, int x, int y, int) {
            c.SetFont(font);
            c.Text(x + indent, y, line);
          };
          pieces_.push_back(std::move(p));
        }
        break;
      }
      case Item::Kind::kHeading: {
        const Font font = PrintFont(item.points, 700);
        canvas.SetFont(font);
        Piece p;
        const int before = 2 * pad_;
        p.height = before + canvas.TextHeight() + pad_;
        p.keepWithNext = true;
        const int lh = canvas.TextHeight();
        p.draw = [font, before, lh, rule, text = item.text](Canvas& c, int x, int y, int w) {
          c.SetFont(font);
          c.Text(x, y + before, text);
          c.Fill({x, y + before + lh, x + w, y + before + lh + rule}, kRule);
        };
        pieces_.push_back(std::move(p));
        break;
      }
      case Item::Kind::kSpace: {
        Piece p;
        p.height = 2 * pad_;
        p.draw = [](Canvas&, int, int, int) {};
        pieces_.push_back(std::move(p));
        break;
      }
      case Item::Kind::kTableHead: {
        const Table& t = tables_[item.table];
        // A table without headings (a legend) has no head to repeat.
        if (std::all_of(t.columns.begin(), t.columns.end(),
                        [](const Column& c) { return c.heading.empty(); }))
          break;
        const std::vector<int> lefts = ColumnLefts(t, width);
        int h = 0;
        // The width leaves one pad free on either side of the text; DrawCell below must get the
        // same width, or the heading could wrap into more lines than h allows for.
        for (size_t k = 0; k < t.columns.size(); ++k)
          h = std::max(h, CellHeight(canvas, t, {{t.columns[k].heading, 700}},
                                     lefts[k + 1] - lefts[k] - 2 * pad_));
        Piece p;
        p.height = h + pad_;
        p.keepWithNext = true;
        p.table = item.table;
        p.tableHead = true;
        const int pad = pad_;
        p.draw = [this, &t, lefts, h, pad, rule](Canvas& c, int x, int y, int w) {
          c.Fill({x, y, x + w, y + h + pad}, kShade);
          for (size_t k = 0; k < t.columns.size(); ++k)
            DrawCell(c, t, {{t.columns[k].heading, 700}}, x + lefts[k] + pad, y + pad / 2,
                     lefts[k + 1] - lefts[k] - 2 * pad);
          c.Fill({x, y + h + pad - rule, x + w, y + h + pad}, kBlack);
          if (t.grid) {
            c.Fill({x, y, x + w, y + rule}, kBlack);
            for (int left : lefts) {
              // The last edge equals the full width, so its line is pulled back by its thickness
              // to stay inside the table.
              const int lx = std::min(x + left, x + w - rule);
              c.Fill({lx, y, lx + rule, y + h + pad}, kBlack);
            }
          }
        };
        pieces_.push_back(std::move(p));
        break;
      }
      case Item::Kind::kRow: {
        const Table& t = tables_[item.table];
        const std::vector<int> lefts = ColumnLefts(t, width);
        canvas.SetFont(PrintFont(t.points));
        // The minimum is counted in lines of the table's font size, even if the cells use others.
        // With 3 lines of height 20 the row starts at 60 and grows only if a cell needs more.
        int h = (item.minLines >= 0 ? item.minLines : t.minLines) * canvas.TextHeight();
        // A row may have fewer cells than the table has columns; surplus cells are ignored, here
        // and in drawing.
        for (size_t k = 0; k < t.columns.size() && k < item.cells.size(); ++k)
          h = std::max(h, CellHeight(canvas, t, item.cells[k], lefts[k + 1] - lefts[k] - 2 * pad_));
        // The whole row is one piece, so a page break never splits it.
        Piece p;
        p.height = h + pad_;
        p.table = item.table;
        const int pad = pad_;
        p.draw = [this, &t, lefts, h, pad, rule, cells = item.cells, shaded = item.shaded](
                     Canvas& c, int x, int y, int w) {
          if (shaded) c.Fill({x, y, x + w, y + h + pad}, kShade);
          for (size_t k = 0; k < t.columns.size() && k < cells.size(); ++k)
            DrawCell(c, t, cells[k], x + lefts[k] + pad, y + pad / 2,
                     lefts[k + 1] - lefts[k] - 2 * pad);
          c.Fill({x, y + h + pad - rule, x + w, y + h + pad}, t.grid ? kBlack : kFaint);
          if (t.grid)
            for (int left : lefts) {
              const int lx = std::min(x + left, x + w - rule);
              c.Fill({lx, y, lx + rule, y + h + pad}, kBlack);
            }
        };
        pieces_.push_back(std::move(p));
        break;
      }
      case Item::Kind::kTableEnd: {
        Piece p;
        p.height = pad_;
        p.draw = [](Canvas&, int, int, int) {};
        pieces_.push_back(std::move(p));
        break;
      }
    }
  }
}

// The order matters: pad_ comes from the 10 point line height and goes into Expand, HeadHeight and
// FootHeight. A line height of 40 gives a pad of 10.
void LayoutPrintout::SetPrintParams(Canvas& canvas, Size pageSize) {
  page_ = pageSize;
  canvas.SetFont(PrintFont(10));
  pad_ = std::max(1, canvas.TextHeight() / 4);
  Expand(canvas, page_.width);

  const int top = HeadHeight(canvas);
  const int bottom = page_.height - FootHeight(canvas);
  // Stays 0 for a table without headings, so nothing is reserved for it on a following page.
  std::vector<int> headHeight(tables_.size(), 0);
  for (const Piece& p : pieces_)
    if (p.tableHead) headHeight[p.table] = p.height;

  pages_.clear();
  Page current;
  int y = top;
  bool empty = true;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    // A heading goes with what follows it: a table's headings with its first row.
    int need = 0;
    // Adds up the chain of pieces that must stay together, ending with the first that may stand
    // alone: a heading of 30, table headings of 20 and a row of 25 need 75. If the chain fits at
    // its first piece, it also fits at the later ones.
    for (size_t j = i; j < pieces_.size(); ++j) {
      need += pieces_[j].height;
      if (!pieces_[j].keepWithNext) break;
    }
    // A piece that is too tall for any page is still placed, on a page of its own start; without
    // the test for empty, a blank page would come before it.
    if (!empty && y + need > bottom) {
      current.end = i;
      pages_.push_back(current);
      current = Page{i, i, -1};
      y = top;
      const Piece& p = pieces_[i];
      // A page that opens in the middle of a table repeats the table's headings, and their height
      // is taken off the room here. If the headings themselves open the page, they are drawn as an
      // ordinary piece.
      if (p.table >= 0 && !p.tableHead) {
        current.continues = p.table;
        y += headHeight[p.table];
      }
    }
    y += pieces_[i].height;
    empty = false;
  }
  // The last page is added without a test, so a layout without items still gives one page with
  // head and foot.
  current.end = pieces_.size();
  pages_.push_back(current);
}

// Pages count from 1; a number outside the range draws nothing.
void LayoutPrintout::PrintPage(Canvas& canvas, int page) {
  if (page < 1 || page > PageCount()) return;
  const Page& pg = pages_[page - 1];
  const int w = page_.width;
  const int rule = RuleWidth(pad_);
  canvas.SetTextColors(kBlack);

  // The head: the heading, the date at the right, a rule.
  canvas.SetFont(PrintFont(kHeadingPoints, 700));
  const int headLine = canvas.TextHeight();
  // The heading may use three quarters of the width, which leaves the last quarter to the date.
  canvas.Text(0, 0, FitText(canvas, heading_, w * 3 / 4));
  if (!today_.empty()) {
    canvas.SetFont(PrintFont(9));
    const std::string stand = "Stand: " + today_;
    // Placed so that the lower edges of the small date and the larger heading meet.
    canvas.Text(w - canvas.TextWidth(stand), headLine - canvas.TextHeight(), stand);
  }
  canvas.Fill({0, headLine + pad_, w, headLine + pad_ + 2 * rule}, kBlack);

  // The foot: the document and the page.
  canvas.SetFont(PrintFont(kFootPoints));
  const int footTop = page_.height - canvas.TextHeight();
  canvas.Fill({0, footTop - pad_, w, footTop - pad_ + rule}, kRule);
  canvas.Text(0, footTop, "Quendelhof - " + title_);
  const std::string number =
      "Seite " + std::to_string(page) + " von " + std::to_string(PageCount());
  canvas.Text(w - canvas.TextWidth(number), footTop, number);

  // The same start as in SetPrintParams, so the pieces end above the foot as reckoned there.
  int y = HeadHeight(canvas);
  // The repeated headings come from the piece made for the table's first page, drawn again at the
  // top.
  if (pg.continues >= 0)
    for (const Piece& p : pieces_)
      if (p.tableHead && p.table == pg.continues) {
        p.draw(canvas, 0, y, w);
        y += p.height;
        break;
      }
  for (size_t i = pg.first; i < pg.end; ++i) {
    pieces_[i].draw(canvas, 0, y, w);
    y += pieces_[i].height;
  }
}

// Without a printer the user gets a message and nothing is printed. What Print returns is not
// passed on, so the caller cannot tell whether the printing took place.
void PrintLayout(Application& app, Dialog* parent, Printout& printout) {
  Printer* printer = app.printer();
  if (!printer) {
    app.platform().MessageBox(kPrintFailedText, kPrintFailedCaption, MbIcon::kStop);
    return;
  }
  (void)printer->Print(parent, printout);
}

}  // namespace quend
