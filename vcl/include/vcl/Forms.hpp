// The application object and the form base class, over Qt Widgets.
#pragma once

#include <QApplication>
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vcl {

// The class library's own exception type: what ShowException displays.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const QString& message)
      : std::runtime_error(message.toStdString()) {}
};

// A top-level window with a fixed client area, a close button only, centred
// on the screen when first shown, in the button-face colour.
class TForm : public QWidget {
 public:
  explicit TForm(QWidget* owner = nullptr);

  // Runs once the form and its settings are constructed.
  std::function<void()> OnCreate;

  void SetClientSize(int width, int height);
  // Families in order of preference; the first one present is used.
  void SetFont(const QStringList& families, int pixelSize);

  // Fires OnCreate; the factory below calls it once, after construction.
  void DoCreate();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool centred_ = false;
};

// Constructs a form of type T, then runs its creation event, as the
// application does for its forms.
template <class T>
std::unique_ptr<T> NewForm() {
  auto form = std::make_unique<T>(nullptr);
  form->DoCreate();
  return form;
}

// Installs Qt's own Traditional Chinese texts ("確定", the command-line
// parser's messages) into `application`, whatever the user's locale: every
// text of the program is Traditional Chinese.
void InstallQtTranslations(QCoreApplication& application);

// The options that Qt's application object takes from the command line for
// itself (QApplication's, QGuiApplication's and those of X11), each with its
// value if it has one, hidden from help. A program that reads its command line
// before the application object exists steps over them with these.
QList<QCommandLineOption> QtApplicationOptions();

// The application: Qt's application object, with Traditional Chinese texts in
// Qt's own dialogs, a title, one main form, and an exception display for
// exceptions thrown while an event is handled.
class TApplication : public QApplication {
 public:
  // Ends the process with a one-line message on stderr, in Traditional
  // Chinese, and exit code 1 when no display can be opened.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The application's title: the caption of its message boxes and of the
  // exception display. Kept out of Qt's application display name, which Qt
  // would append to the title of every window captioned otherwise.
  void SetTitle(const QString& title);
  const QString& Title() const { return title_; }
  // The running application's title, or an empty text when there is none.
  static QString CurrentTitle();

  // Creates the form, owned by the application, and stores it in
  // `reference`; the first form created is the main form.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = NewForm<T>();
    reference = form.get();
    forms_.push_back(std::move(form));
  }

  TForm* MainForm() const {
    return forms_.empty() ? nullptr : forms_.front().get();
  }

  // Shows the main form and runs the message loop until it is closed.
  int Run();

  // The standard exception display: a stop box with the message, or a line
  // on stderr when there is no application to show it with.
  static void ShowException(const std::exception& exception);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::vector<std::unique_ptr<TForm>> forms_;
  QString title_;
};

// The program entry: initialises the application, runs `program` on it
// (title, forms, message loop) and returns the exit code `program` returns,
// which is the message loop's (Run()), or 1 after an exception escaped and
// was shown. A thrown value that is no exception is shown as an exception
// with an empty message.
int RunApplication(int& argc, char** argv,
                   const std::function<int(TApplication&)>& program);

}  // namespace vcl
