#include "vcl/Forms.hpp"

#include <QDebug>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace vcl {

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  // Title bar with the close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

void TForm::SetClientSize(int width, int height) {
  // A single border: the user cannot resize it.
  setFixedSize(width, height);
}

void TForm::SetFont(const QStringList& families, int pixelSize) {
  QFont chosen = font();
  chosen.setFamilies(families);
  chosen.setPixelSize(pixelSize);
  chosen.setWeight(QFont::Normal);
  setFont(chosen);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate();
}

void TForm::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    if (const QScreen* display = screen()) {
      move(display->availableGeometry().center() - rect().center());
    }
  }
  QWidget::showEvent(event);
}

namespace {

QtMessageHandler previousMessageHandler = nullptr;
QStringList startupMessages;
QString programName;

// Qt aborts with a core dump when it cannot open a display. Until the
// application object stands, hold Qt's messages back and turn that abort
// into one plain line and exit code 1.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&,
                           const QString& message) {
  if (type != QtFatalMsg) {
    startupMessages.append(message);
    return;
  }
  // The first message says why ("could not connect to display :1"); the
  // fatal one only that no platform plugin started.
  const QString reason = startupMessages.isEmpty()
                             ? message.section(QLatin1Char('\n'), 0, 0)
                             : startupMessages.first();
  std::fprintf(stderr,
               "%s: cannot open a display (%s); start it from a desktop "
               "session or set DISPLAY\n",
               qPrintable(programName), qPrintable(reason.trimmed()));
  std::fflush(stderr);
  std::_Exit(1);
}

void InstallStartupMessageHandler(int argc, char** argv) {
  programName = argc > 0 ? QString::fromLocal8Bit(argv[0]).section(
                               QLatin1Char('/'), -1)
                         : QStringLiteral("program");
  previousMessageHandler = qInstallMessageHandler(StartupMessageHandler);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication((InstallStartupMessageHandler(argc, argv), argc), argv) {
  // The display is open: Qt's messages go their usual way again.
  qInstallMessageHandler(previousMessageHandler);
  for (const QString& message : std::exchange(startupMessages, {})) {
    qWarning().noquote() << message;
  }

  // Every text of the program is Traditional Chinese, so Qt's own buttons
  // ("確定") are too, whatever the user's locale.
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::Taiwan),
                       QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
}

TApplication::~TApplication() {
  // Forms go before the application object they live in, the last created
  // first.
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::SetTitle(const QString& title) {
  setApplicationDisplayName(title);
}

int TApplication::Run() {
  if (TForm* main = MainForm()) main->show();
  return exec();
}

void TApplication::ShowException(const std::exception& exception) {
  const QString message = QString::fromUtf8(exception.what());
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QMessageBox::critical(QApplication::activeWindow(),
                          QApplication::applicationDisplayName(), message);
  } else {
    std::fprintf(stderr, "%s\n", exception.what());
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& exception) {
    ShowException(exception);
  } catch (...) {
    ShowException(Exception(QString()));
  }
  return false;
}

int RunApplication(int& argc, char** argv,
                   const std::function<void(TApplication&)>& program) {
  std::unique_ptr<TApplication> application;
  try {
    application = std::make_unique<TApplication>(argc, argv);
    program(*application);
  } catch (const std::exception& exception) {
    TApplication::ShowException(exception);
    return 1;
  } catch (...) {
    TApplication::ShowException(Exception(QString()));
    return 1;
  }
  return 0;
}

}  // namespace vcl
