// The form unit Checker: the one window of the program, where a number is
// typed and verified, or generated for a place and a gender.
#pragma once

#include "talvenor/places.hpp"
#include "vcl/Controls.hpp"
#include "vcl/Forms.hpp"

class TCheckerForm : public vcl::TForm {
 public:  // published: the controls, in the order they are declared
  vcl::TLabeledEdit* IDVerifiedLabeledEdit;
  vcl::TBitBtn* VerifyBitBtn;
  vcl::TLabeledEdit* IDGeneratedLabeledEdit;
  vcl::TRadioButton* MaleRadioButton;
  vcl::TRadioButton* FemaleRadioButton;
  vcl::TBitBtn* GenerateBitBtn;
  vcl::TBevel* Bevel1;
  vcl::TComboBox* HouseHoldPlacesComboBox;
  vcl::TLabel* HoseHoldLabel;

  explicit TCheckerForm(QWidget* Owner);

  // published: event handlers
  void FormCreate(QObject* Sender);
  void VerifyBitBtnClick(QObject* Sender);
  void GenerateBitBtnClick(QObject* Sender);
  void IDVerifiedLabeledEditKeyPress(QObject* Sender, char& Key);

 private:
  // Length of a number and code of the first region letter, as the rules
  // define them.
  static constexpr int IDLength = talvenor::IDLength;
  static constexpr int FirstLetterCode = talvenor::FirstLetterCode;

  void CreateControls();
};

// The one instance, the application's main form.
extern TCheckerForm* CheckerForm;
