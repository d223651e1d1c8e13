#include "vcl/Controls.hpp"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>

namespace vcl {

namespace {
constexpr int LabelSpacing = 3;
}  // namespace

void SetBounds(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
}

TLabeledEdit::TLabeledEdit(QWidget* parent)
    : QLineEdit(parent), label_(new QLabel(parent)) {
  label_->setBuddy(this);
  // QLineEdit cuts a paste at maxLength() UTF-16 units, which can leave half
  // of a surrogate pair behind.
  connect(this, &QLineEdit::textEdited, this,
          &TLabeledEdit::DropUnpairedSurrogates);
}

void TLabeledEdit::SetLabelCaption(const QString& caption) {
  label_->setText(caption);
  PlaceLabel();
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
  vcl::SetBounds(this, left, top, width, height);
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
  label_->adjustSize();
  label_->move(x(), y() - LabelSpacing - label_->height());
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool command =
      typed.isEmpty() || event->key() == Qt::Key_Delete ||
      (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  if (OnKeyPress && !command && !PassesKeyFilter(typed)) {
    event->accept();  // discarded: neither the box nor the form sees it
    return;
  }
  QLineEdit::keyPressEvent(event);
}

bool TLabeledEdit::PassesKeyFilter(const QString& typed) {
  const QByteArray bytes = typed.toUtf8();
  for (const char byte : bytes) {
    char key = byte;
    OnKeyPress(key);
    if (key == '\0') return false;
  }
  return true;
}

void TLabeledEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (OnKeyPress) {
    event->ignore();
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

QVariant TLabeledEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (OnKeyPress && query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

void TLabeledEdit::DropUnpairedSurrogates() {
  const QString current = text();
  QString kept;
  kept.reserve(current.size());
  int cursor = cursorPosition();
  const int oldCursor = cursor;
  for (qsizetype i = 0; i < current.size(); ++i) {
    const QChar unit = current[i];
    const bool paired =
        unit.isHighSurrogate()
            ? i + 1 < current.size() && current[i + 1].isLowSurrogate()
        : unit.isLowSurrogate()
            ? i > 0 && current[i - 1].isHighSurrogate()
            : true;
    if (paired) {
      kept += unit;
    } else if (i < oldCursor) {
      --cursor;
    }
  }
  if (kept.size() == current.size()) return;
  setText(kept);
  setCursorPosition(cursor);
}

namespace {

// The application's style, except that a list that cannot be typed into opens
// as a drop-down list of limited height rather than as a menu of all items.
class DropDownListStyle : public QProxyStyle {
 public:
  DropDownListStyle() : QProxyStyle(QApplication::style()->name()) {}

  int styleHint(StyleHint hint, const QStyleOption* option,
                const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  auto* style = new DropDownListStyle;
  style->setParent(this);
  setStyle(style);
  setMaxVisibleItems(DropDownCount);
}

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {
  // An auto-default button is pressed by Return and Enter while it has the
  // focus. Outside a dialog that is all it changes: Enter in a box of the
  // form presses no button.
  setAutoDefault(true);
  setDefault(false);
}

namespace {

// The image with its bottom-left pixel's colour made transparent.
QPixmap TransparentGlyph(const QImage& image) {
  if (image.isNull()) return {};
  QPixmap glyph = QPixmap::fromImage(image);
  const QColor background = image.pixelColor(0, image.height() - 1);
  glyph.setMask(glyph.createMaskFromColor(background, Qt::MaskInColor));
  return glyph;
}

}  // namespace

void TBitBtn::SetGlyph(const QImage& image, const QImage& image2x) {
  const QPixmap glyph = TransparentGlyph(image);
  if (glyph.isNull()) return;
  QIcon icon(glyph);
  QPixmap glyph2x = TransparentGlyph(image2x);
  if (!glyph2x.isNull()) {
    glyph2x.setDevicePixelRatio(2);
    icon.addPixmap(glyph2x);
  }
  setIcon(icon);
  setIconSize(glyph.size());
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int right = width() - 1;
  const int bottom = height() - 1;
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(0, bottom - 1, right, bottom - 1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(0, bottom, right, bottom);
}

}  // namespace vcl
