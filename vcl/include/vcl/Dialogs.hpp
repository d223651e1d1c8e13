// Message boxes.
#pragma once

#include <QMessageBox>
#include <QString>

namespace vcl {

// Shows a modal message box with one OK button, owned by the window active
// at that moment, and returns when the user has closed it.
void ShowMessageBox(const QString& text, const QString& caption,
                    QMessageBox::Icon icon);

}  // namespace vcl
