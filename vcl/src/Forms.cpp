#include "vcl/Forms.hpp"

#include "vcl/Dialogs.hpp"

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
// into one plain line and exit code 1. Qt's own reason is an English log
// line; the program speaks Traditional Chinese only, so it is left out.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&,
                           const QString& message) {
  if (type != QtFatalMsg) {
    startupMessages.append(message);
    return;
  }
  std::fprintf(stderr,
               "%s: 無法開啟顯示畫面；請從桌面工作階段啟動，或設定 DISPLAY。\n",
               qPrintable(programName));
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

QList<QCommandLineOption> QtApplicationOptions() {
  struct Option {
    const char* name;
    const char* valueName;  // nullptr: the option takes no value
  };
  static constexpr Option options[] = {
      {"platform", "platformName[:options]"},
      {"platformpluginpath", "path"},
      {"platformtheme", "platformTheme"},
      {"plugin", "plugin"},
      {"qmljsdebugger", "port"},
      {"qwindowgeometry", "geometry"},
      {"qwindowicon", "icon"},
      {"qwindowtitle", "title"},
      {"reverse", nullptr},
      {"session", "session"},
      {"style", "style"},
      {"stylesheet", "stylesheet"},
      {"widgetcount", nullptr},
      // X11's, taken by Qt's xcb platform.
      {"display", "hostname:screen_number"},
      {"geometry", "geometry"},
      {"title", "title"},
      {"icon", "icon"},
      {"name", "name"},
      {"visual", "id"},
      {"nograb", nullptr},
      {"dograb", nullptr},
  };
  QList<QCommandLineOption> list;
  for (const Option& option : options) {
    QCommandLineOption qtOption(QString::fromLatin1(option.name));
    if (option.valueName)
      qtOption.setValueName(QString::fromLatin1(option.valueName));
    qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
    list.append(qtOption);
  }
  return list;
}

void InstallQtTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale(QLocale::Chinese, QLocale::Taiwan),
                       QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  }
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication((InstallStartupMessageHandler(argc, argv), argc), argv) {
  // The display is open: Qt's messages go their usual way again.
  qInstallMessageHandler(previousMessageHandler);
  for (const QString& message : std::exchange(startupMessages, {})) {
    qWarning().noquote() << message;
  }

  InstallQtTranslations(*this);
}

TApplication::~TApplication() {
  // Forms go before the application object they live in, the last created
  // first.
  while (!forms_.empty()) forms_.pop_back();
}

void TApplication::SetTitle(const QString& title) { title_ = title; }

QString TApplication::CurrentTitle() {
  const auto* application =
      dynamic_cast<const TApplication*>(QCoreApplication::instance());
  return application ? application->Title() : QString();
}

int TApplication::Run() {
  if (TForm* main = MainForm()) main->show();
  return exec();
}

void TApplication::ShowException(const std::exception& exception) {
  const QString message = QString::fromUtf8(exception.what());
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    ShowMessageBox(message, CurrentTitle(), QMessageBox::Critical);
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
                   const std::function<int(TApplication&)>& program) {
  std::unique_ptr<TApplication> application;
  try {
    application = std::make_unique<TApplication>(argc, argv);
    return program(*application);
  } catch (const std::exception& exception) {
    TApplication::ShowException(exception);
    return 1;
  } catch (...) {
    TApplication::ShowException(Exception(QString()));
    return 1;
  }
}

}  // namespace vcl
