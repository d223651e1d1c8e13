// The desktop window's twin: the same controls under the same names, the
// same key filter, limits and shortcuts, and the rules' own messages in a
// modal dialog. The texts of the messages come from the rules module.
'use strict';

(function () {
  const IDVerifiedLabeledEdit = document.getElementById('IDVerifiedLabeledEdit');
  const VerifyBitBtn = document.getElementById('VerifyBitBtn');
  const IDGeneratedLabeledEdit = document.getElementById('IDGeneratedLabeledEdit');
  const HouseHoldPlacesComboBox = document.getElementById('HouseHoldPlacesComboBox');
  const MaleRadioButton = document.getElementById('MaleRadioButton');
  const GenerateBitBtn = document.getElementById('GenerateBitBtn');
  const CheckerPanel = document.getElementById('CheckerPanel');
  const MessageDialog = document.getElementById('MessageDialog');
  // The caption of a notice that is no error: the window's own title.
  const ApplicationTitle = 'Talvenor';

  // The places, in the rules' order: the item index is the place position.
  async function FormCreate() {
    const places = await Talvenor.rules.call('places');
    HouseHoldPlacesComboBox.replaceChildren(...places.map((place, position) =>
      new Option(place.place, String(position))));
    HouseHoldPlacesComboBox.selectedIndex = 0;
    performance.mark('talvenor-ready');
    document.documentElement.dataset.ready = 'true';
  }

  // Shows `message` modally; resolves when the dialog has been closed.
  function ShowMessageBox(message, caption, isError) {
    document.getElementById('MessageCaption').textContent = caption;
    document.getElementById('MessageText').textContent = message;
    MessageDialog.classList.toggle('error', isError);
    MessageDialog.setAttribute('role', isError ? 'alertdialog' : 'dialog');
    MessageDialog.showModal();
    return new Promise((resolve) =>
      MessageDialog.addEventListener('close', resolve, { once: true }));
  }
  document.getElementById('MessageOk').addEventListener('click', () => MessageDialog.close());

  let verifying = false;
  async function VerifyBitBtnClick() {
    if (verifying || MessageDialog.open) return;
    verifying = true;
    try {
      const verification = await Talvenor.rules.call('verifyId', [IDVerifiedLabeledEdit.value]);
      if (verification.outcome === 'empty') return;
      // The user sees what was tested, upper-cased, also while the message shows.
      IDVerifiedLabeledEdit.value = verification.text;
      await ShowMessageBox(verification.message,
        verification.isError ? verification.caption : ApplicationTitle, verification.isError);
      IDVerifiedLabeledEdit.focus();
    } finally {
      verifying = false;
    }
  }

  async function GenerateBitBtnClick() {
    const gender = MaleRadioButton.checked ? 'male' : 'female';
    const number = await Talvenor.rules.call('generateId',
      [HouseHoldPlacesComboBox.selectedIndex, gender]);
    IDGeneratedLabeledEdit.value = number;
    IDVerifiedLabeledEdit.value = number;
  }

  // Letters, digits and backspace reach the box; every other typed
  // character is discarded. Pasted text is not filtered, as in the window,
  // but normalised by the rules first (see the paste handler).
  function IDVerifiedLabeledEditKeyPress(event) {
    if (event.inputType !== 'insertText' && event.inputType !== 'insertCompositionText' &&
        event.inputType !== 'insertLineBreak') return;
    if (event.inputType === 'insertLineBreak' || !/^[A-Za-z0-9]*$/.test(event.data ?? '')) {
      event.preventDefault();
    }
  }

  // An input method's text cannot be refused while it is composed; when it
  // is committed, the box gets back what it held, plus the committed
  // characters that the key filter lets through.
  let beforeComposition = null;
  IDVerifiedLabeledEdit.addEventListener('compositionstart', () => {
    const { value, selectionStart, selectionEnd } = IDVerifiedLabeledEdit;
    beforeComposition = { value, selectionStart, selectionEnd };
  });
  IDVerifiedLabeledEdit.addEventListener('compositionend', (event) => {
    if (!beforeComposition) return;
    const { value, selectionStart, selectionEnd } = beforeComposition;
    beforeComposition = null;
    const kept = (event.data ?? '').replace(/[^A-Za-z0-9]/g, '');
    const text = (value.slice(0, selectionStart) + kept + value.slice(selectionEnd)).slice(0, IDVerifiedLabeledEdit.maxLength);
    IDVerifiedLabeledEdit.value = text;
    const caret = Math.min(text.length, selectionStart + kept.length);
    IDVerifiedLabeledEdit.setSelectionRange(caret, caret);
  });

  // Pasted text goes through the rules' normalising (spaces, dashes, full
  // width, lower case) before the box's ten-character limit cuts it: a
  // number copied as " a123-456-789" arrives whole, as A123456789.
  async function IDVerifiedLabeledEditPaste(event) {
    const pasted = event.clipboardData?.getData('text/plain') ?? '';
    if (pasted === '') return;
    event.preventDefault();
    const { selectionStart, selectionEnd } = IDVerifiedLabeledEdit;
    const normalised = await Talvenor.rules.call('normalise', [pasted]);
    const value = IDVerifiedLabeledEdit.value;
    const text = (value.slice(0, selectionStart) + normalised + value.slice(selectionEnd))
      .slice(0, IDVerifiedLabeledEdit.maxLength);
    IDVerifiedLabeledEdit.value = text;
    const caret = Math.min(text.length, selectionStart + normalised.length);
    IDVerifiedLabeledEdit.setSelectionRange(caret, caret);
  }

  IDVerifiedLabeledEdit.addEventListener('beforeinput', IDVerifiedLabeledEditKeyPress);
  IDVerifiedLabeledEdit.addEventListener('paste', IDVerifiedLabeledEditPaste);
  VerifyBitBtn.addEventListener('click', VerifyBitBtnClick);
  GenerateBitBtn.addEventListener('click', GenerateBitBtnClick);

  // Alt+V and Alt+G press the buttons, as their underlined letters say;
  // by the key's place, so that any keyboard layout works.
  document.addEventListener('keydown', (event) => {
    if (!event.altKey || event.ctrlKey || event.metaKey || CheckerPanel.hidden ||
        MessageDialog.open) return;
    const button = { KeyV: VerifyBitBtn, KeyG: GenerateBitBtn }[event.code];
    if (!button) return;
    event.preventDefault();
    button.click();
  });

  FormCreate().catch((error) => {
    const problem = document.getElementById('StartProblem');
    problem.textContent = `這個瀏覽器無法啟動檢查程式（${error.message}）。`;
    problem.hidden = false;
  });
})();
