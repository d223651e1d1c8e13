#include "vcl/Dialogs.hpp"

#include <QApplication>

namespace vcl {

void ShowMessageBox(const QString& text, const QString& caption,
                    QMessageBox::Icon icon) {
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
  // Typed text such as "<h1>X</h1>" must show as typed.
  box.setTextFormat(Qt::PlainText);
  // A dialog takes the application's font, not its owner's.
  if (owner) box.setFont(owner->font());
  box.exec();
}

}  // namespace vcl
