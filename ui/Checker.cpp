#include "Checker.hpp"

#include "talvenor/id_generate.hpp"
#include "talvenor/window_verdict.hpp"
#include "vcl/Dialogs.hpp"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

TCheckerForm* CheckerForm = nullptr;

namespace {

// The button glyphs, 256-colour bitmaps at 20x20 and 40x40, compiled in: an
// XPM array is read without Qt's image-reader plug-in search.
#include "resources/generate-glyph.xpm"
#include "resources/generate-glyph@2x.xpm"
#include "resources/verify-glyph.xpm"
#include "resources/verify-glyph@2x.xpm"

// The window's font: Taiwan's Ming face (fontconfig also finds it under this
// name when it is installed as PMingLiU), then the Ming face that Debian
// ships (fonts-arphic-uming). Each missing family costs a fontconfig search
// at start-up, so the list stays short.
const QStringList FormFontFamilies = {QStringLiteral("新細明體"),
                                      QStringLiteral("AR PL UMing TW")};
constexpr int FormFontPixels = 12;

// The 32x32 window icon, kept as raw premultiplied RGBA pixels (made from
// talvenor-32.png at build time).
QIcon WindowIcon() {
  constexpr int side = 32;
  const QResource pixels(QStringLiteral(":/talvenor/talvenor-32.rgba"));
  const QByteArray bytes = pixels.uncompressedData();
  if (bytes.size() != side * side * 4) return {};
  const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), side,
                     side, QImage::Format_RGBA8888_Premultiplied);
  return QIcon(QPixmap::fromImage(image.copy()));  // owns its pixels
}

}  // namespace

TCheckerForm::TCheckerForm(QWidget* Owner) : vcl::TForm(Owner) {
  setWindowTitle(QStringLiteral("Talvenor"));
  setWindowIcon(WindowIcon());
  SetClientSize(200, 256);
  SetFont(FormFontFamilies, FormFontPixels);
  CreateControls();
  OnCreate = [this] { FormCreate(this); };
}

void TCheckerForm::CreateControls() {
  Bevel1 = new vcl::TBevel(this);
  vcl::SetBounds(Bevel1, 1, 90, 197, 4);

  HoseHoldLabel = new vcl::TLabel(QStringLiteral("身分證所屬戶籍地"), this);
  vcl::SetBounds(HoseHoldLabel, 14, 148, 96, 12);
  HoseHoldLabel->adjustSize();  // sized to its caption

  IDVerifiedLabeledEdit = new vcl::TLabeledEdit(this);
  IDVerifiedLabeledEdit->SetLabelCaption(
      QStringLiteral("輸入待確認的身分證號碼"));
  IDVerifiedLabeledEdit->SetBounds(14, 21, 164, 20);
  IDVerifiedLabeledEdit->OnKeyPress = [this](char& Key) {
    IDVerifiedLabeledEditKeyPress(IDVerifiedLabeledEdit, Key);
  };

  VerifyBitBtn = new vcl::TBitBtn(this);
  VerifyBitBtn->setText(QStringLiteral("確認(&V)"));
  VerifyBitBtn->SetGlyph(QImage(verify_glyph), QImage(verify_glyph_2x));
  vcl::SetBounds(VerifyBitBtn, 61, 53, 77, 27);
  connect(VerifyBitBtn, &QPushButton::clicked, this,
          [this] { VerifyBitBtnClick(VerifyBitBtn); });

  IDGeneratedLabeledEdit = new vcl::TLabeledEdit(this);
  IDGeneratedLabeledEdit->SetLabelCaption(
      QStringLiteral("產生的隨機身分證號碼"));
  IDGeneratedLabeledEdit->SetBounds(14, 122, 164, 20);
  IDGeneratedLabeledEdit->setReadOnly(true);
  IDGeneratedLabeledEdit->setMaxLength(IDLength);
  IDGeneratedLabeledEdit->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  MaleRadioButton = new vcl::TRadioButton(QStringLiteral("男性"), this);
  vcl::SetBounds(MaleRadioButton, 14, 191, 48, 17);
  MaleRadioButton->setChecked(true);

  FemaleRadioButton = new vcl::TRadioButton(QStringLiteral("女性"), this);
  vcl::SetBounds(FemaleRadioButton, 131, 191, 47, 17);

  GenerateBitBtn = new vcl::TBitBtn(this);
  GenerateBitBtn->setText(QStringLiteral("產生(&G)"));
  GenerateBitBtn->SetGlyph(QImage(generate_glyph), QImage(generate_glyph_2x));
  vcl::SetBounds(GenerateBitBtn, 61, 219, 77, 27);
  connect(GenerateBitBtn, &QPushButton::clicked, this,
          [this] { GenerateBitBtnClick(GenerateBitBtn); });

  // A drop-down list: a choice among its items, no typing.
  HouseHoldPlacesComboBox = new vcl::TComboBox(this);
  HouseHoldPlacesComboBox->setEditable(false);
  vcl::SetBounds(HouseHoldPlacesComboBox, 14, 162, 165, 20);
  HoseHoldLabel->setBuddy(HouseHoldPlacesComboBox);

  QWidget::setTabOrder(IDVerifiedLabeledEdit, VerifyBitBtn);
  QWidget::setTabOrder(VerifyBitBtn, IDGeneratedLabeledEdit);
  QWidget::setTabOrder(IDGeneratedLabeledEdit, HouseHoldPlacesComboBox);
  QWidget::setTabOrder(HouseHoldPlacesComboBox, MaleRadioButton);
  QWidget::setTabOrder(MaleRadioButton, FemaleRadioButton);
  QWidget::setTabOrder(FemaleRadioButton, GenerateBitBtn);
}

void TCheckerForm::FormCreate(QObject* /*Sender*/) {
  IDVerifiedLabeledEdit->setMaxLength(IDLength);
  HouseHoldPlacesComboBox->clear();
  for (const talvenor::Place& place : talvenor::PlaceTable) {
    HouseHoldPlacesComboBox->addItem(
        QString::fromUtf8(place.listName.data(), static_cast<qsizetype>(place.listName.size())));
  }
  HouseHoldPlacesComboBox->setCurrentIndex(0);
}

void TCheckerForm::VerifyBitBtnClick(QObject* /*Sender*/) {
  const QByteArray typed = IDVerifiedLabeledEdit->text().toUtf8();
  const talvenor::WindowVerdict verification = talvenor::WindowVerdictOf(
      {typed.constData(), static_cast<std::size_t>(typed.size())});
  if (verification.outcome == talvenor::WindowOutcome::Empty) return;

  // The user sees what was tested, upper-cased, also while the box shows.
  IDVerifiedLabeledEdit->setText(QString::fromStdString(verification.text));
  const bool error = verification.IsError();
  vcl::ShowMessageBox(
      QString::fromStdString(verification.message()),
      error ? QString::fromUtf8(verification.caption.data(),
                                verification.caption.size())
            : vcl::TApplication::CurrentTitle(),
      error ? QMessageBox::Critical : QMessageBox::Information);
  IDVerifiedLabeledEdit->setFocus(Qt::OtherFocusReason);
}

void TCheckerForm::GenerateBitBtnClick(QObject* /*Sender*/) {
  const talvenor::Gender gender = MaleRadioButton->isChecked()
                                      ? talvenor::Gender::Male
                                      : talvenor::Gender::Female;
  const QString number = QString::fromStdString(talvenor::GenerateRandomID(
      HouseHoldPlacesComboBox->currentIndex(), gender));
  IDGeneratedLabeledEdit->setText(number);
  IDVerifiedLabeledEdit->setText(number);
}

void TCheckerForm::IDVerifiedLabeledEditKeyPress(QObject* /*Sender*/,
                                                 char& Key) {
  // Upper-cased by value: a locale must not turn 'i' into anything but 'I'.
  const char upper = (Key >= 'a' && Key <= 'z') ? Key - 'a' + 'A' : Key;
  const bool letter = upper >= 'A' && upper <= 'Z';
  const bool digit = upper >= '0' && upper <= '9';
  if (!letter && !digit && Key != '\b') Key = '\0';
}
