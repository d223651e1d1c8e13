// The controls a form is built from, over Qt Widgets. Where Qt has the
// control, the Qt class serves under the library's name.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <functional>

namespace vcl {

using TRadioButton = QRadioButton;
using TLabel = QLabel;

// Left, top, width and height within the parent's client area.
void SetBounds(QWidget* control, int left, int top, int width, int height);

// A one-line edit box with its label 3 px above it. The label is the box's
// buddy, so its mnemonic focuses the box and screen readers announce it.
class TLabeledEdit : public QLineEdit {
 public:
  explicit TLabeledEdit(QWidget* parent);

  QLabel* EditLabel() const { return label_; }
  // Sets the label's caption and keeps it placed above the box.
  void SetLabelCaption(const QString& caption);
  void SetBounds(int left, int top, int width, int height);

  // Sees each typed character before the box does; setting it to '\0'
  // discards it. Characters outside ASCII arrive as their UTF-8 bytes, one
  // call each, and the whole character is discarded if any byte is.
  // Editing shortcuts (copy, paste, undo, ...) are commands, not typed
  // characters, and pass; so does pasted text. While a handler is set, input
  // methods are switched off: their text would bypass it.
  std::function<void(char& Key)> OnKeyPress;

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool PassesKeyFilter(const QString& typed);
  void DropUnpairedSurrogates();
  void PlaceLabel();

  QLabel* label_;
};

// A drop-down list: opened, it shows DropDownCount items below the box and
// scrolls through the rest, in every style (some styles would otherwise show
// every item at once, over the box).
class TComboBox : public QComboBox {
 public:
  static constexpr int DropDownCount = 8;

  explicit TComboBox(QWidget* parent);
};

// A push button with a glyph beside its caption; each glyph image's
// bottom-left pixel gives the colour drawn transparent. Space, Return and
// keypad Enter press it while it has the focus; it is never the window's
// default button, so Enter typed elsewhere does not press it.
class TBitBtn : public QPushButton {
 public:
  explicit TBitBtn(QWidget* parent);
  // The glyph at its own size, and optionally the same drawing at twice that
  // size, used where a device pixel ratio above 1 would blur the first.
  void SetGlyph(const QImage& image, const QImage& image2x = {});
};

// A divider drawn as a sunken line along the bottom edge of its bounds.
class TBevel : public QWidget {
 public:
  explicit TBevel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vcl
