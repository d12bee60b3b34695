#pragma once
// The pieces of the real dialogs that Qt has no ready widget for: dialog units, the Windows-1252
// input filter, the picture button and the list box with tab stops.
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRect>
#include <QStyledItemDelegate>
#include <QValidator>
#include <vector>

#include "platform/qt/qt_pictures.h"

namespace quend {

// Dialog units to pixels from a font's metrics, as the templates were laid out: a horizontal
// unit is a quarter of the average letter width, a vertical one an eighth of the font height.
class DialogUnits {
 public:
  DialogUnits() = default;
  explicit DialogUnits(const QFont& font);
  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }
  int X(int du) const { return (du * baseX_ + 2) / 4; }
  int Y(int du) const { return (du * baseY_ + 4) / 8; }
  QRect ToPixels(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

 private:
  int baseX_ = 8, baseY_ = 16;
};

// True for a character an edit field takes: it exists in Windows-1252 and is no control code.
bool AcceptsChar(QChar c);

// Drops every character that Windows-1252 cannot hold.
class Cp1252Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// A multi-line edit's text limit (counting each line end as the two bytes it takes when read)
// and its code page, applied to whatever the user types or pastes.
class MultiEditFilter : public QObject {
 public:
  MultiEditFilter(QPlainTextEdit* edit, int limit);
  // Text set by the program goes in unfiltered (it was already truncated).
  void SetBusy(bool on) { busy_ = on; }

 private:
  void OnChange(int position, int removed, int added);
  QPlainTextEdit* edit_;
  int limit_;
  bool busy_ = false;
};

// A flat button that shows its picture scaled into its rectangle, drawn at the window's pixel
// ratio (qt_pictures.h); its text gives only the mnemonic, the tool tip and the accessible name.
// Without a picture it is an ordinary button. The pictures are named by their resource paths.
class BitmapButton : public QPushButton {
 public:
  BitmapButton(QString normal, QString pressed, QString focused, QWidget* parent);
  void SetLabel(const QString& text);
  bool HasPicture() const { return !normalSize_.isEmpty(); }
  // The picture of the state shown now and where it goes in the button.
  QString ShownPicture() const;
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString normal_, pressed_, focused_;
  QSize normalSize_;
};

// A picture control: the picture centred at the size it was made for, made smaller to fit, and
// drawn at the window's pixel ratio.
class PictureView : public QLabel {
 public:
  PictureView(QString picture, QWidget* parent);
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString picture_;
};

// Draws list items whose columns are separated by "\t" at tab stops given in pixels; a tab
// moves to the next stop right of the text so far, as list boxes did.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(std::vector<int> stopsPx, int defaultStepPx, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The x offset of every column of a text, for the given font.
  std::vector<int> ColumnOffsets(const QStringList& columns, const QFontMetrics& fm) const;

 private:
  int NextStop(int x) const;
  std::vector<int> stops_;
  int step_;
};

// Menu-bar titles as close together as the desk's narrow bar had them: the text and half an
// average character on either side.
class MenuBarStyle : public DeferredIconsStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
};

}  // namespace quend
