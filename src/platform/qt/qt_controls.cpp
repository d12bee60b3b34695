/*
 * Measures, filters and paints what the dialogs need beyond Qt's stock widgets. Font metrics
 * become base units, which also set the padding of menu titles. Typed or pasted text passes
 * through AcceptsChar, called by the single-line validator and by the multi-line filter, which
 * adds a byte limit and edits the document again from inside its own change signal. The picture
 * widgets first work out a target rectangle, then have the picture rendered for exactly that size
 * and pixel ratio. The list delegate computes column offsets in one place, so that painting and
 * size hints agree.
 */
#include "platform/qt/qt_controls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/qt/qt_pictures.h"

namespace quend {

// The sample has 52 letters, so halving extent / 26 with one added gives the rounded average
// width: an extent of 364 gives 14, then 15 / 2 = 7. The floor of 1 keeps a font without usable
// metrics from collapsing every control to nothing.
DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics fm(font);
  int extent =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = std::max(1, (extent / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

// Judges one UTF-16 unit at a time, so either half of a surrogate pair is refused. Tab is the one
// code below 0x20 let through; a caller that doesn't want it must exclude it itself.
bool AcceptsChar(QChar c) {
  if (c.isSurrogate()) return false;
  char32_t cp = c.unicode();
  if (cp < 0x20) return cp == '\t';
  return IsCp1252Char(cp) && cp != 0xFFFD;
}

// Repairs the input instead of rejecting it, hence the constant Acceptable. Each character dropped
// before the cursor pulls the cursor back by one: "aжb" with pos 2 becomes "ab" with pos 1. Tabs
// go too, as this is for single-line fields.
QValidator::State Cp1252Validator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int newPos = pos;
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (AcceptsChar(input[i]) && input[i] != QLatin1Char('\t')) {
      kept += input[i];
    } else if (i < pos) {
      --newPos;
    }
  }
  input = kept;
  pos = std::max(0, newPos);
  return Acceptable;
}

// The edit is the QObject parent, so the filter goes away with it. A limit of zero or less means
// no limit.
MultiEditFilter::MultiEditFilter(QPlainTextEdit* edit, int limit)
    : QObject(edit), edit_(edit), limit_(limit) {
  connect(edit->document(), &QTextDocument::contentsChange, this, &MultiEditFilter::OnChange);
}

namespace {

// What a document's text takes as Windows-1252 bytes with "\r\n" line ends.
int ByteCount(const QTextDocument* doc) {
  // characterCount() includes the closing paragraph separator, and a line break counts as one
  // character. "ab" and "cd" on two lines give (6 - 1) + (2 - 1) = 6, the length of "ab\r\ncd".
  return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

bool IsLineEnd(QChar c) {
  return c == QChar::ParagraphSeparator || c == QLatin1Char('\n') || c == QChar::LineSeparator;
}

}  // namespace

// Runs after the text is already in the document, so it reads the inserted range back and replaces
// it only if something must go. Pure deletions return at once.
void MultiEditFilter::OnChange(int position, int, int added) {
  if (busy_ || added <= 0) return;
  QTextDocument* doc = edit_->document();
  // The reported count can include the closing paragraph separator, which a cursor cannot move
  // past.
  int end = std::min(position + added, doc->characterCount() - 1);
  if (end <= position) return;
  QTextCursor cursor(doc);
  cursor.setPosition(position);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  const QString inserted = cursor.selectedText();

  int insertedBytes = 0;
  for (QChar c : inserted) insertedBytes += IsLineEnd(c) ? 2 : 1;
  // What the rest of the document leaves free: with a limit of 10 and 12 bytes now, 5 of them
  // inserted, the rest takes 7 and room is 3. It is negative if the rest alone exceeds the limit,
  // and then nothing is kept.
  int room = limit_ > 0 ? limit_ - (ByteCount(doc) - insertedBytes) : INT_MAX;

  QString kept;
  int used = 0;
  bool changed = false;
  for (QChar c : inserted) {
    int cost = IsLineEnd(c) ? 2 : 1;
    // Skipping goes on to the next character rather than stopping, so with one byte left a line
    // end is dropped but a letter after it still fits.
    if ((!IsLineEnd(c) && !AcceptsChar(c)) || used + cost > room) {
      changed = true;
      continue;
    }
    kept += IsLineEnd(c) ? QChar(QLatin1Char('\n')) : c;
    used += cost;
  }
  if (!changed) return;
  // insertText replaces the selection and fires contentsChange again; the flag stops that nested
  // call.
  busy_ = true;
  cursor.insertText(kept);
  edit_->setTextCursor(cursor);
  busy_ = false;
}

// normalSize_ is read from the member, since the parameter has been moved from by then; normal_
// must therefore stay declared before it. State pictures without a size are cleared, so later code
// need only test for an empty path.
BitmapButton::BitmapButton(QString normal, QString pressed, QString focused, QWidget* parent)
    : QPushButton(parent),
      normal_(std::move(normal)),
      pressed_(std::move(pressed)),
      focused_(std::move(focused)),
      normalSize_(PictureSize(normal_)) {
  setFlat(true);
  if (PictureSize(pressed_).isEmpty()) pressed_.clear();
  if (PictureSize(focused_).isEmpty()) focused_.clear();
}

void BitmapButton::SetLabel(const QString& text) {
  setText(text);  // the mnemonic
  // A single "&" marks the mnemonic and is left out, a doubled one stands for itself: "&Save &&
  // Exit" gives "Save & Exit".
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] != QLatin1Char('&'))
      continue;
    if (text[i] == QLatin1Char('&')) ++i;
    plain += text[i];
  }
  setToolTip(plain);
  setAccessibleName(plain);
}

// Pressed or checked wins over focus, and a state without its own picture falls through to the
// next.
QString BitmapButton::ShownPicture() const {
  if ((isDown() || isChecked()) && !pressed_.isEmpty()) return pressed_;
  if (hasFocus() && !focused_.isEmpty()) return focused_;
  return normal_;
}

QRect BitmapButton::PictureRect() const {
  // Scales up as well as down, keeping proportions: a 100x50 picture in a 60x60 button takes
  // 60x30.
  QRect target(QPoint(0, 0), PictureSize(ShownPicture()).scaled(size(), Qt::KeepAspectRatio));
  target.moveCenter(rect().center());
  // Without a pressed picture, a shift of one pixel is what shows the button as down.
  if ((isDown() || isChecked()) && pressed_.isEmpty()) target.translate(1, 1);
  return target;
}

void BitmapButton::paintEvent(QPaintEvent* event) {
  if (!HasPicture()) {
    QPushButton::paintEvent(event);
    return;
  }
  const bool down = isDown() || isChecked();
  const QRect target = PictureRect();
  // Drawn for the pixels of this window at the size it takes here, not scaled afterwards.
  const qreal ratio = devicePixelRatioF();
  QPixmap pm = RenderedPicture(ShownPicture(), target.size(), ratio);
  if (!isEnabled()) {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    pm = style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
    pm.setDevicePixelRatio(ratio);
  }
  QPainter p(this);
  p.drawPixmap(target, pm);
  // A focused picture shows the focus by itself, but the pressed one hides it, so the frame is
  // drawn in the down state too.
  if (hasFocus() && (down || focused_.isEmpty())) {
    QStyleOptionFocusRect fr;
    fr.initFrom(this);
    fr.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
  }
}

PictureView::PictureView(QString picture, QWidget* parent)
    : QLabel(parent), picture_(std::move(picture)) {}

QRect PictureView::PictureRect() const {
  QSize s = PictureSize(picture_);
  // Only shrinks; a picture smaller than the label keeps its own size.
  if (s.width() > width() || s.height() > height()) s = s.scaled(size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), s);
  target.moveCenter(rect().center());
  return target;
}

void PictureView::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  const QRect target = PictureRect();
  QPixmap pm = RenderedPicture(picture_, target.size(), devicePixelRatioF());
  if (pm.isNull()) return;
  QPainter p(this);
  p.drawPixmap(target, pm);
}

TabStopDelegate::TabStopDelegate(std::vector<int> stopsPx, int defaultStepPx, QObject* parent)
    : QStyledItemDelegate(parent), stops_(std::move(stopsPx)), step_(std::max(1, defaultStepPx)) {}

// Returns a position strictly right of x, so a tab always advances. The stops must be in ascending
// order, because the first greater one is taken. With stops 40 and 100, x = 130 gives a step of
// 60, n = 1 and the result 160.
int TabStopDelegate::NextStop(int x) const {
  for (int s : stops_)
    if (s > x) return s;
  // Past the last stop the columns go on at the last distance.
  int last = stops_.empty() ? 0 : stops_.back();
  int step = stops_.size() >= 2 ? stops_.back() - stops_[stops_.size() - 2] : step_;
  // Two equal last stops would otherwise divide by zero below.
  if (step <= 0) step = step_;
  int n = (x - last) / step + 1;
  return last + n * step;
}

// Each offset depends on where the previous column's text ended, so a long column pushes the later
// ones to further stops. An empty column still uses up a stop.
std::vector<int> TabStopDelegate::ColumnOffsets(const QStringList& columns,
                                                const QFontMetrics& fm) const {
  std::vector<int> out;
  int x = 0;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    if (i > 0) x = NextStop(x);
    out.push_back(x);
    x += fm.horizontalAdvance(columns[i]);
  }
  return out;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  const QString text = opt.text;
  if (!text.contains(QLatin1Char('\t'))) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The style draws background, selection and focus with the text removed; the columns are then
  // painted on top.
  opt.text.clear();
  const QWidget* w = opt.widget;
  QStyle* st = w ? w->style() : QApplication::style();
  st->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
  QRect textRect = st->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
  int margin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;

  QStringList columns = text.split(QLatin1Char('\t'));
  std::vector<int> offsets = ColumnOffsets(columns, opt.fontMetrics);
  painter->save();
  painter->setClipRect(opt.rect);
  painter->setFont(opt.font);
  QPalette::ColorGroup cg =
      (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  painter->setPen(opt.palette.color(
      cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
  for (qsizetype i = 0; i < columns.size(); ++i) {
    // The rectangle is far wider than any row so that it does not cut the text; the clip set above
    // does that at the item's edge.
    QRect r(textRect.left() + margin + offsets[i], textRect.top(), 100000, textRect.height());
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
  }
  painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  QString text = index.data(Qt::DisplayRole).toString();
  if (text.contains(QLatin1Char('\t'))) {
    QStringList columns = text.split(QLatin1Char('\t'));
    std::vector<int> offsets = ColumnOffsets(columns, option.fontMetrics);
    // The tab check means there are at least two columns, so back() is valid on both lists.
    int width = offsets.back() + option.fontMetrics.horizontalAdvance(columns.back()) + 8;
    s.setWidth(std::max(s.width(), width));
  }
  return s;
}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
  if (type == CT_MenuBarItem && !size.isEmpty() && option) {
    // Half the base width on each side, at least 3 pixels: a base of 10 gives 5, a base of 7 gives
    // 3. Only the height is taken from the base style.
    int pad = std::max(3, DialogUnits(widget ? widget->font() : QFont()).baseX() / 2);
    QSize base = DeferredIconsStyle::sizeFromContents(type, option, size, widget);
    return QSize(size.width() + 2 * pad, base.height());
  }
  return DeferredIconsStyle::sizeFromContents(type, option, size, widget);
}

int MenuBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
  // Spacing or margin from the base style would add to the padding already counted in each title's
  // width.
  if (metric == PM_MenuBarItemSpacing) return 0;
  if (metric == PM_MenuBarHMargin) return 0;
  return DeferredIconsStyle::pixelMetric(metric, option, widget);
}

}  // namespace quend
