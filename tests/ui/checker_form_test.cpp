// Drives the real checker window offscreen: keys, clicks, mnemonics, and the
// message boxes it opens.
#include "Checker.hpp"

#include "talvenor/window_verdict.hpp"
#include "vcl/Forms.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// What a message box showed before the test closed it.
struct SeenMessageBox {
  // Stays false when no box appeared, which is how tests prove that an action was silent.
  bool shown = false;
  QString text;
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString okText;
  // Kept for comparing addresses; it is not owned here.
  QWidget* owner = nullptr;
  Qt::TextFormat textFormat = Qt::AutoText;
  QFont font;
};

// Watches for the next modal message box, records it and presses its OK
// button. Must be started before the action that opens the box.
class MessageBoxCloser {
 public:
  // A modal box runs its own event loop, so the click that opens it does not return until the box
  // closes. A timer still fires inside that loop, which lets this object read the box and close it
  // while the test is blocked.
  MessageBoxCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The first box is recorded and later ones are left alone, so a test that expects another
      // box needs another closer.
      if (!box || seen.shown) return;
      seen.shown = true;
      seen.text = box->text();
      seen.caption = box->windowTitle();
      seen.icon = box->icon();
      seen.owner = box->parentWidget();
      seen.textFormat = box->textFormat();
      seen.font = box->font();
      // The text is read before the click, since the click ends the box. Without an OK button the
      // box is rejected instead, so that the blocked test can go on, and okText stays empty.
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        seen.okText = ok->text();
        ok->click();
      } else {
        box->reject();
      }
    });
    timer_.start();
  }

  SeenMessageBox seen;

 private:
  // As a member, the timer stops when the closer goes out of scope, so its callback cannot run on
  // a destroyed object.
  QTimer timer_;
};

// Where the icon and the glyph bitmaps are kept, read as files here.
const QString ResourceFolder = QStringLiteral(TALVENOR_RESOURCE_FOLDER);

// Whether two images have the same size and pixels (colour spaces and other
// metadata aside).
bool SamePixels(const QImage& a, const QImage& b) {
  // Checked first because the loops below use the first image's size to read both.
  if (a.size() != b.size()) return false;
  // A common format makes the pixel values comparable. In the premultiplied one, fully transparent
  // pixels are equal whatever colour was stored under them.
  const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) {
      if (first.pixel(x, y) != second.pixel(x, y)) return false;
    }
  }
  return true;
}

// Whether `drawing`, with its bottom-left pixel's colour transparent, appears
// somewhere in `painted` pixel for pixel.
bool ContainsOpaquePixels(const QImage& painted, const QImage& drawing) {
  // Tries each position where the glyph fits whole. A glyph larger than the canvas has no such
  // position, so the result is false.
  const QImage canvas = painted.convertToFormat(QImage::Format_RGB32);
  const QImage glyph = drawing.convertToFormat(QImage::Format_RGB32);
  // Needs a non-null drawing; the caller checks that before calling.
  const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
  for (int top = 0; top + glyph.height() <= canvas.height(); ++top) {
    for (int left = 0; left + glyph.width() <= canvas.width(); ++left) {
      bool same = true;
      for (int y = 0; same && y < glyph.height(); ++y) {
        for (int x = 0; same && x < glyph.width(); ++x) {
          const QRgb pixel = glyph.pixel(x, y);
          // Transparent pixels match whatever is painted behind them, so the button's background
          // does not matter. The first mismatch ends both inner loops through `same`.
          same = pixel == transparent || pixel == canvas.pixel(left + x, top + y);
        }
      }
      if (same) return true;
    }
  }
  return false;
}

}  // namespace

// Qt Test runs init before and cleanup after each test slot, and once per row where a slot has a
// matching _data slot. Each run therefore starts with a new window, and no test depends on text or
// choices left by another.
class CheckerFormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TCheckerForm> form;

  // Sends a key press and release for each character, so the text passes through the box's key
  // handling, which setText would bypass.
  void Type(const QString& text) {
    QTest::keyClicks(form->IDVerifiedLabeledEdit, text);
  }

 private slots:
  void init() {
    form = vcl::NewForm<TCheckerForm>();
    // The order matters: the window has to be shown and active before the edit can become the
    // application's focus widget. Focus may arrive through the event loop, hence the retrying
    // comparison.
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->IDVerifiedLabeledEdit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), form->IDVerifiedLabeledEdit);
  }

  void cleanup() { form.reset(); }

  void startsWithTheWindowLaidOut() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Talvenor"));
    QCOMPARE(form->size(), QSize(200, 256));
    QCOMPARE(form->minimumSize(), form->maximumSize());  // not resizable
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The window icon is the 32x32 PNG, pixel for pixel.
    const QImage iconDrawing(ResourceFolder + QStringLiteral("/talvenor-32.png"));
    QCOMPARE(iconDrawing.size(), QSize(32, 32));
    // Ratio 1.0 is asked for explicitly, so the pixmap is 32x32 pixels even when the tests run at
    // a screen ratio of 2.
    QVERIFY(SamePixels(form->windowIcon().pixmap(QSize(32, 32), 1.0).toImage(),
                       iconDrawing));

    // A Ming face that can show Chinese, at 12 px.
    const QFontInfo font(form->font());
    QVERIFY2(font.family().contains(QStringLiteral("Ming")), qPrintable(font.family()));
    QCOMPARE(font.pixelSize(), 12);

    QCOMPARE(form->IDVerifiedLabeledEdit->geometry(), QRect(14, 21, 164, 20));
    QCOMPARE(form->VerifyBitBtn->geometry(), QRect(61, 53, 77, 27));
    QCOMPARE(form->IDGeneratedLabeledEdit->geometry(), QRect(14, 122, 164, 20));
    QCOMPARE(form->HouseHoldPlacesComboBox->geometry(), QRect(14, 162, 165, 20));
    QCOMPARE(form->MaleRadioButton->geometry(), QRect(14, 191, 48, 17));
    QCOMPARE(form->FemaleRadioButton->geometry(), QRect(131, 191, 47, 17));
    QCOMPARE(form->GenerateBitBtn->geometry(), QRect(61, 219, 77, 27));
    QCOMPARE(form->Bevel1->geometry(), QRect(1, 90, 197, 4));
    QCOMPARE(form->HoseHoldLabel->pos(), QPoint(14, 148));

    // Each box's label sits 3 px above it and names it for screen readers.
    for (vcl::TLabeledEdit* edit :
         {form->IDVerifiedLabeledEdit, form->IDGeneratedLabeledEdit}) {
      // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it
      // and + 3 the gap. For the upper box at y 21 the label's bottom must be 17.
      QCOMPARE(edit->EditLabel()->geometry().bottom() + 1 + 3, edit->y());
      QCOMPARE(edit->EditLabel()->buddy(), edit);
    }
    QCOMPARE(form->IDVerifiedLabeledEdit->EditLabel()->text(),
             QStringLiteral("輸入待確認的身分證號碼"));
    QCOMPARE(form->IDGeneratedLabeledEdit->EditLabel()->text(),
             QStringLiteral("產生的隨機身分證號碼"));
    QCOMPARE(form->HoseHoldLabel->text(), QStringLiteral("身分證所屬戶籍地"));
    QCOMPARE(form->VerifyBitBtn->text(), QStringLiteral("確認(&V)"));
    QCOMPARE(form->GenerateBitBtn->text(), QStringLiteral("產生(&G)"));
    QCOMPARE(form->VerifyBitBtn->iconSize(), QSize(20, 20));
    QVERIFY(!form->VerifyBitBtn->icon().isNull());
    QVERIFY(!form->GenerateBitBtn->icon().isNull());
    QVERIFY(!form->VerifyBitBtn->isDefault() && !form->GenerateBitBtn->isDefault());

    QVERIFY(form->IDVerifiedLabeledEdit->text().isEmpty());
    QVERIFY(form->IDGeneratedLabeledEdit->text().isEmpty());
    QCOMPARE(form->IDVerifiedLabeledEdit->maxLength(), 10);
    QCOMPARE(form->IDGeneratedLabeledEdit->maxLength(), 10);
    QVERIFY(form->IDGeneratedLabeledEdit->isReadOnly());
    QVERIFY(form->MaleRadioButton->isChecked());
    QVERIFY(!form->FemaleRadioButton->isChecked());
  }

  void placesListHoldsTheTableInOrder() {
    QComboBox* places = form->HouseHoldPlacesComboBox;
    QVERIFY(!places->isEditable());
    QCOMPARE(places->count(), 26);
    QCOMPARE(places->currentIndex(), 0);
    QCOMPARE(places->currentText(), QStringLiteral("台北市"));
    QCOMPARE(places->itemText(14), QStringLiteral("嘉義縣"));
    QCOMPARE(places->itemText(24), QStringLiteral("嘉義市"));
    QCOMPARE(places->itemText(25), QStringLiteral("新竹市"));
  }

  void placesListOpensAsEightRowsBelowTheBoxAndScrolls_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("first place selected") << 0;
    // Row 20 lies outside the first eight, so the list has to open already scrolled to it.
    QTest::newRow("a place past the first eight selected") << 20;
  }

  void placesListOpensAsEightRowsBelowTheBoxAndScrolls() {
    QFETCH(int, selected);
    QComboBox* places = form->HouseHoldPlacesComboBox;
    places->setCurrentIndex(selected);
    places->setFocus();
    QTest::keyClick(places, Qt::Key_F4);  // opens the list
    QAbstractItemView* list = places->view();
    // The view sits inside a popup window of its own; that window is what shows, hides and has a
    // screen position.
    QWidget* popup = list->window();
    QTRY_VERIFY(popup->isVisible());

    // The viewport's rectangle and visualRect share the same coordinates, so contains() counts
    // rows that are wholly in view and leaves out a row cut at an edge.
    const QRect shown = list->viewport()->rect();
    QList<int> rowsInView;
    for (int row = 0; row < places->count(); ++row) {
      const QRect item = list->visualRect(places->model()->index(row, 0));
      if (shown.contains(item)) rowsInView << row;
    }
    QCOMPARE(rowsInView.size(), 8);
    QVERIFY(rowsInView.contains(selected));
    QVERIFY(list->verticalScrollBar()->isVisible());
    // Below the box, not over it or the window above it.
    const QPoint boxBottom = places->mapToGlobal(QPoint(0, places->height()));
    // One pixel of overlap is allowed, so that the two borders may share a line.
    QVERIFY2(popup->geometry().top() >= boxBottom.y() - 1,
             qPrintable(QStringLiteral("list at %1, box ends at %2")
                            .arg(popup->geometry().top())
                            .arg(boxBottom.y())));
    QVERIFY(popup->height() < form->height());

    // The keys scroll to the last place, and Return chooses it.
    QTest::keyClick(list, Qt::Key_End);
    // Index 25 is the last of the 26 rows. The rectangle taken earlier still serves, since
    // scrolling moves the rows and not the viewport.
    QTRY_VERIFY(shown.contains(list->visualRect(places->model()->index(25, 0))));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(places->currentIndex(), 25);
  }

  // `before` is typed first, then one event with `key` and `typed` is sent, and `after` is the
  // whole text expected. Where `after` equals `before`, the key was refused.
  void keyFilter_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("lower-case letter kept as typed") << "" << int(Qt::Key_A) << "a" << "a";
    QTest::newRow("capital") << "" << int(Qt::Key_Z) << "Z" << "Z";
    QTest::newRow("digit") << "A1" << int(Qt::Key_5) << "5" << "A15";
    QTest::newRow("backspace") << "A12" << int(Qt::Key_Backspace) << "\b" << "A1";
    QTest::newRow("space") << "A1" << int(Qt::Key_Space) << " " << "A1";
    QTest::newRow("minus") << "A1" << int(Qt::Key_Minus) << "-" << "A1";
    QTest::newRow("slash") << "A1" << int(Qt::Key_Slash) << "/" << "A1";
    QTest::newRow("enter") << "A1" << int(Qt::Key_Return) << "\r" << "A1";
    QTest::newRow("escape") << "A1" << int(Qt::Key_Escape) << "\x1b" << "A1";
    QTest::newRow("tab character") << "A1" << int(Qt::Key_unknown) << "\t" << "A1";
    QTest::newRow("accented letter") << "A1" << int(Qt::Key_Eacute) << "é" << "A1";
    QTest::newRow("Chinese character") << "A1" << int(Qt::Key_unknown) << "中" << "A1";
  }

  void keyFilter() {
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    vcl::TLabeledEdit* edit = form->IDVerifiedLabeledEdit;
    Type(before);
    // Built by hand so that key code and text are set separately; that is how the rows with
    // Qt::Key_unknown deliver a tab or a Chinese character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    // sendEvent delivers at once, so the text can be compared without waiting.
    QApplication::sendEvent(edit, &press);
    QCOMPARE(edit->text(), after);
  }

  void verifyBoxHoldsTenCharacters() {
    // Eleven characters are typed; the box keeps the first ten and drops the final 0.
    Type("A1234567890");
    QCOMPARE(form->IDVerifiedLabeledEdit->text(), QStringLiteral("A123456789"));
  }

  void editingShortcutsStillWork() {
    vcl::TLabeledEdit* edit = form->IDVerifiedLabeledEdit;
    Type("A12");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A12"));
    // End clears the selection made by Ctrl+A. Without it the paste would replace "A12" instead of
    // following it.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("A12A12"));
    // One undo takes back the whole paste and leaves the typed text.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("A12"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    // Pasted text is not filtered, but stays within the limit.
    QApplication::clipboard()->setText(QStringLiteral("a-1 2345678901"));
    // The clipboard holds 14 characters and the box is empty after the cut, so the first ten go
    // in, with the hyphen and the space among them. Shift+Insert covers the second paste shortcut.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(edit->text(), QStringLiteral("a-1 234567"));
  }

  void pasteCutAtTheLimitKeepsWholeCharacters() {
    vcl::TLabeledEdit* edit = form->IDVerifiedLabeledEdit;
    Type("A12345678");
    // One unit of room is left; the emoji needs two.
    QApplication::clipboard()->setText(QStringLiteral("😀"));
    // Cutting after one UTF-16 unit would leave half a surrogate pair. The emoji is dropped whole,
    // and the cursor stays behind the ninth character.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("A12345678"));
    QCOMPARE(edit->cursorPosition(), 9);
  }

  void inputMethodTextNeverReachesTheBox() {
    vcl::TLabeledEdit* edit = form->IDVerifiedLabeledEdit;
    Type("A1");
    // Two separate guards are tested: the box reports input methods as disabled, and it also
    // ignores a commit event that is sent to it anyway.
    QCOMPARE(edit->inputMethodQuery(Qt::ImEnabled).toBool(), false);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), QStringLiteral("A1"));
  }

  void tabSkipsTheGeneratedBox() {
    // The order Tab must follow, starting from the verify box and wrapping back to it. The checked
    // radio button stands for both genders, and the generated box is absent.
    const QList<QWidget*> chain = {
        form->VerifyBitBtn, form->HouseHoldPlacesComboBox,
        form->MaleRadioButton, form->GenerateBitBtn, form->IDVerifiedLabeledEdit};
    for (QWidget* next : chain) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    // Typing into the generated box does nothing.
    form->IDGeneratedLabeledEdit->setFocus();
    // The box can still take focus when asked to directly, so this checks that being read-only
    // stops the keys.
    QTest::keyClicks(form->IDGeneratedLabeledEdit, "A1");
    QVERIFY(form->IDGeneratedLabeledEdit->text().isEmpty());
  }

  // `typed` goes into the box and `shownText` is what it must hold afterwards. The row "a1234"
  // shows that the text is upper-cased even when the verdict is an error.
  void verifyReportsTheOutcome_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    const QString error = QStringLiteral("錯誤");
    QTest::newRow("valid, typed in lower case")
        << "a123456789" << "A123456789" << "A123456789 身分證字號合法！"
        << "Talvenor" << int(QMessageBox::Information);
    QTest::newRow("bad checksum")
        << "A123456788" << "A123456788" << "A123456788 身分證字號不合法！請再嘗試。"
        << error << int(QMessageBox::Critical);
    QTest::newRow("bad format")
        << "1234567890" << "1234567890" << "1234567890 身分證字號格式不合法！請再嘗試。"
        << error << int(QMessageBox::Critical);
    QTest::newRow("wrong length")
        << "a1234" << "A1234" << "身分證字號長度錯誤！" << error
        << int(QMessageBox::Critical);
  }

  void verifyReportsTheOutcome() {
    QFETCH(QString, typed);
    QFETCH(QString, shownText);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    Type(typed);
    form->GenerateBitBtn->setFocus();  // the box takes the focus back

    QString textWhileShown;
    // Must exist before the click below, because mouseClick does not return while the box is open.
    MessageBoxCloser closer;
    QTimer peek;
    // Samples the edit while the message box is open, to show that the upper-cased text is already
    // there when the user reads the message. It polls at half the closer's interval, and the first
    // non-empty sample is kept.
    QObject::connect(&peek, &QTimer::timeout, [&] {
      if (QApplication::activeModalWidget() && textWhileShown.isEmpty())
        textWhileShown = form->IDVerifiedLabeledEdit->text();
    });
    peek.start(5);
    QTest::mouseClick(form->VerifyBitBtn, Qt::LeftButton);

    // No retry is needed: by the time the click has returned, the box has been opened and closed.
    QVERIFY(closer.seen.shown);
    QCOMPARE(closer.seen.text, message);
    QCOMPARE(closer.seen.caption, caption);
    QCOMPARE(int(closer.seen.icon), icon);
    QCOMPARE(closer.seen.okText, QStringLiteral("確定"));
    QCOMPARE(closer.seen.owner, form.get());
    QCOMPARE(closer.seen.textFormat, Qt::PlainText);
    // In the window's font, not the application's.
    QCOMPARE(closer.seen.font.families(), form->font().families());
    QCOMPARE(closer.seen.font.pixelSize(), form->font().pixelSize());
    QCOMPARE(textWhileShown, shownText);
    QCOMPARE(form->IDVerifiedLabeledEdit->text(), shownText);
    // The box has the window's focus, and gets the keys once the window is
    // active again.
    QCOMPARE(form->focusWidget(), form->IDVerifiedLabeledEdit);
    form->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), form->IDVerifiedLabeledEdit);
  }

  void pastedMarkupIsShownAsTyped() {
    // Paste is not filtered, and "<h1>X</h1>" fills the box exactly.
    QApplication::clipboard()->setText(QStringLiteral("<h1>X</h1>"));
    QTest::keyClick(form->IDVerifiedLabeledEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->IDVerifiedLabeledEdit->text(), QStringLiteral("<h1>X</h1>"));

    QString shownText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QTimer peek;
    // Used instead of MessageBoxCloser because this test has to look inside the box, at the
    // label's own text and format, before closing it.
    QObject::connect(&peek, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Once the text has been read, later ticks do nothing, so OK is not clicked again.
      if (!box || !shownText.isEmpty()) return;
      // The label that draws the message, as the user sees it.
      const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (label) {
        shownText = label->text();
        labelFormat = label->textFormat();
      }
      box->button(QMessageBox::Ok)->click();
    });
    peek.start(10);
    QTest::mouseClick(form->VerifyBitBtn, Qt::LeftButton);

    // Upper-casing applies to the pasted tags too, so "<h1>" is expected as "<H1>".
    const QString message = QStringLiteral("<H1>X</H1> 身分證字號格式不合法！請再嘗試。");
    QVERIFY(Qt::mightBeRichText(message));  // what Qt::AutoText would render
    QCOMPARE(shownText, message);
    QCOMPARE(labelFormat, Qt::PlainText);
  }

  void glyphsAreDrawnAtTheScreensPixelRatio() {
    // QT_SCALE_FACTOR=2 runs this test at ratio 2; the ratio is checked so
    // that a run meant for 2x cannot pass at 1x.
    const qreal expected = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                               : 1.0;
    QCOMPARE(form->devicePixelRatio(), expected);
    // From ratio 2 upwards the @2x drawing is expected, so the pixels compared are those of the
    // larger glyph and not a stretched small one.
    const QString suffix = expected >= 2 ? QStringLiteral("@2x") : QString();
    const struct {
      vcl::TBitBtn* button;
      QString glyph;
    } buttons[] = {{form->VerifyBitBtn, QStringLiteral("verify-glyph")},
                   {form->GenerateBitBtn, QStringLiteral("generate-glyph")}};
    for (const auto& [button, glyph] : buttons) {
      const QImage drawing(QStringLiteral("%1/%2%3.xpm").arg(ResourceFolder, glyph, suffix));
      QVERIFY2(!drawing.isNull(), qPrintable(glyph + suffix));
      // The file has to match the ratio exactly: 20x20 pixels at 1 and 40x40 at 2.
      QCOMPARE(drawing.size(), QSize(20, 20) * expected);
      // The button as it is painted, in device pixels.
      const QImage painted = button->grab().toImage();
      // grab() paints at the device ratio, so the 77x27 button gives 154x54 pixels at ratio 2.
      QCOMPARE(painted.size(), button->size() * expected);
      QVERIFY2(ContainsOpaquePixels(painted, drawing), qPrintable(glyph + suffix));
    }
  }

  void verifyOnAnEmptyBoxDoesNothing() {
    // Focus starts on another button, so the last check can tell that the click moved it to the
    // verify button and that nothing sent it on to the edit.
    form->GenerateBitBtn->setFocus();
    MessageBoxCloser closer;
    QTest::mouseClick(form->VerifyBitBtn, Qt::LeftButton);
    // Leaves time for several ticks of the closer's 10 ms timer, so that a box opened late would
    // also be seen.
    QTest::qWait(50);
    QVERIFY(!closer.seen.shown);
    QCOMPARE(QApplication::focusWidget(), form->VerifyBitBtn);
  }

  void altVVerifies() {
    Type("A123456789");
    MessageBoxCloser closer;
    // The key goes to the window and not to the button, so it works through the mnemonic that (&V)
    // in the button's text defines.
    QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(closer.seen.shown);
    QCOMPARE(closer.seen.text, QStringLiteral("A123456789 身分證字號合法！"));
  }

  // Tab to a button, then press it with a key, as a keyboard user does.
  void keysPressTheFocusedButton_data() {
    QTest::addColumn<bool>("verify");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("確認, Return") << true << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad key has its own code, Key_Enter, and carries the keypad modifier, so it is tested
    // apart from Return.
    QTest::newRow("確認, keypad Enter") << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("確認, Space") << true << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("產生, Return") << false << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("產生, keypad Enter") << false << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("產生, Space") << false << int(Qt::Key_Space) << int(Qt::NoModifier);
  }

  void keysPressTheFocusedButton() {
    QFETCH(bool, verify);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Type("a123456789");
    // From the box, Tab reaches 確認 at once and 產生 after the places list
    // and the checked gender.
    for (int tabs = verify ? 1 : 4; tabs > 0; --tabs)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QPushButton* button = verify ? form->VerifyBitBtn : form->GenerateBitBtn;
    QTRY_COMPARE(QApplication::focusWidget(), button);

    MessageBoxCloser closer;
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (verify) {
      QTRY_VERIFY(closer.seen.shown);
      QCOMPARE(closer.seen.text, QStringLiteral("A123456789 身分證字號合法！"));
      QCOMPARE(form->focusWidget(), form->IDVerifiedLabeledEdit);
    } else {
      QTRY_COMPARE(form->IDGeneratedLabeledEdit->text().size(), 10);
      // The lower-case number typed at the start has been replaced by the generated one.
      QCOMPARE(form->IDVerifiedLabeledEdit->text(),
               form->IDGeneratedLabeledEdit->text());
      QTest::qWait(30);
      QVERIFY(!closer.seen.shown);
    }
  }

  void enterInTheVerifyBoxPressesNoButton() {
    Type("a123456789");
    // Also after 確認 was pressed by Return and gave the focus back.
    QTest::keyClick(form->IDVerifiedLabeledEdit, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), form->VerifyBitBtn);
    {
      // The inner scope destroys this closer before the next one is made, so the second starts
      // unused and can prove that no further box appears.
      MessageBoxCloser closer;
      QTest::keyClick(form->VerifyBitBtn, Qt::Key_Return);
      QTRY_VERIFY(closer.seen.shown);
    }
    QCOMPARE(form->focusWidget(), form->IDVerifiedLabeledEdit);
    form->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), form->IDVerifiedLabeledEdit);
    // Enter in an edit can press a default button, so having been focused and pressed must not
    // have made either button the default.
    QVERIFY(!form->VerifyBitBtn->isDefault() && !form->GenerateBitBtn->isDefault());

    MessageBoxCloser closer;
    QTest::keyClick(form->IDVerifiedLabeledEdit, Qt::Key_Return);
    QTest::keyClick(form->IDVerifiedLabeledEdit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::qWait(50);
    QVERIFY(!closer.seen.shown);
    QVERIFY(form->IDGeneratedLabeledEdit->text().isEmpty());
    // Still the first number, in the capitals the earlier verification gave it; a press of the
    // generate button would have replaced it.
    QCOMPARE(form->IDVerifiedLabeledEdit->text(), QStringLiteral("A123456789"));
  }

  // `start` is the place's letter followed by the gender digit, 1 for male and 2 for female. Row
  // 14 with female must therefore begin with "Q2".
  void generateFillsBothBoxesForTheChosenPlaceAndGender_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("start");
    QTest::newRow("first place, male") << 0 << false << "A1";
    QTest::newRow("嘉義縣, female") << 14 << true << "Q2";
    QTest::newRow("嘉義市, male") << 24 << false << "I1";
    QTest::newRow("last place, female") << 25 << true << "O2";
  }

  void generateFillsBothBoxesForTheChosenPlaceAndGender() {
    QFETCH(int, place);
    QFETCH(bool, female);
    QFETCH(QString, start);
    form->HouseHoldPlacesComboBox->setCurrentIndex(place);
    // Male is checked in a new window, so the male rows need no click.
    if (female) QTest::mouseClick(form->FemaleRadioButton, Qt::LeftButton);
    QCOMPARE(form->MaleRadioButton->isChecked(), !female);
    Type("B12");  // a half-typed number is replaced
    // Moves focus away from the edit and the buttons, so the later check shows that the click
    // itself gave it to the generate button.
    form->HouseHoldPlacesComboBox->setFocus();

    // Serves both halves of the test: it must stay unused while a number is generated, and then
    // closes the box that verifying opens.
    MessageBoxCloser closer;
    QTest::mouseClick(form->GenerateBitBtn, Qt::LeftButton);
    // Read straight after the click, since the button's handler runs before mouseClick returns.
    const QString generated = form->IDGeneratedLabeledEdit->text();
    QCOMPARE(generated.size(), 10);
    QVERIFY2(generated.startsWith(start), qPrintable(generated));
    QCOMPARE(form->IDVerifiedLabeledEdit->text(), generated);
    QCOMPARE(QApplication::focusWidget(), form->GenerateBitBtn);
    QTest::qWait(30);
    QVERIFY(!closer.seen.shown);

    // Verifying it at once reports it valid.
    QTest::mouseClick(form->VerifyBitBtn, Qt::LeftButton);
    QVERIFY(closer.seen.shown);
    QCOMPARE(closer.seen.text, generated + QStringLiteral(" 身分證字號合法！"));
  }

  void altGGenerates() {
    QTest::keyClick(form.get(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(form->IDGeneratedLabeledEdit->text().size(), 10);
    QCOMPARE(form->IDVerifiedLabeledEdit->text(),
             form->IDGeneratedLabeledEdit->text());
  }

  void exceptionInAHandlerIsShownAndTheProgramGoesOn() {
    // A local object with a parent: it is destroyed when the test returns, before cleanup deletes
    // the form, and takes itself off the parent's child list, so it is not deleted twice.
    QPushButton thrower(QStringLiteral("throw"), form.get());
    thrower.show();
    // The exception leaves the slot during event delivery, so it has to be caught before it
    // reaches this function. The checks below then show that it became a message box and that the
    // window survived.
    QObject::connect(&thrower, &QPushButton::clicked,
                     [] { throw vcl::Exception(QStringLiteral("壞了")); });
    MessageBoxCloser closer;
    QTest::mouseClick(&thrower, Qt::LeftButton);
    QTRY_VERIFY(closer.seen.shown);
    QCOMPARE(closer.seen.text, QStringLiteral("壞了"));
    QCOMPARE(closer.seen.icon, QMessageBox::Critical);
    QCOMPARE(closer.seen.caption, QStringLiteral("Talvenor"));
    QVERIFY(form->isVisible());
  }
};

int main(int argc, char* argv[]) {
  // Widgets need an application object, so it is built before the tests create a form, and it
  // outlives them as the first local in main.
  vcl::TApplication application(argc, argv);
  // The same string is expected as the caption of the valid-number box and of the exception box.
  application.SetTitle(QStringLiteral("Talvenor"));
  CheckerFormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "checker_form_test.moc"
