// Message boxes.
#pragma once

#include <QMessageBox>
#include <QString>

namespace vcl {

// Shows a modal message box with one OK button, owned by the window active
// at that moment and in that window's font, and returns when the user has
// closed it. The text is shown as it is, never read as markup.
void ShowMessageBox(const QString& text, const QString& caption,
                    QMessageBox::Icon icon);

}  // namespace vcl
