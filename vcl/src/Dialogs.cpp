#include "vcl/Dialogs.hpp"

#include <QApplication>

namespace vcl {

void ShowMessageBox(const QString& text, const QString& caption,
                    QMessageBox::Icon icon) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace vcl
