// The program entry's exit code: the message loop's, or 1 after an exception
// escaped start-up or the loop and was shown.
#include "vcl/Forms.hpp"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Closes the exception display once it appears and keeps its text.
struct ShownException {
  bool shown = false;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;

  void WatchFrom(QObject* owner) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || shown) return;
      shown = true;
      text = box->text();
      icon = box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    timer->start(10);
  }
};

int argc = 1;
char programName[] = "run_application_test";
char* argv[] = {programName, nullptr};

TEST(RunApplication, ExitsWithTheMessageLoopsExitCode) {
  for (const int loopCode : {0, 3, 255}) {
    const int code =
        vcl::RunApplication(argc, argv, [&](vcl::TApplication& app) {
          QTimer::singleShot(0, &app, [loopCode] {
            QCoreApplication::exit(loopCode);
          });
          return app.Run();
        });
    EXPECT_EQ(code, loopCode);
  }
}

TEST(RunApplication, ShowsAnEscapedExceptionAndExitsWithOne) {
  ShownException seen;
  const int code =
      vcl::RunApplication(argc, argv, [&](vcl::TApplication& app) -> int {
        seen.WatchFrom(&app);
        throw std::runtime_error("start-up failed");
      });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.text, QStringLiteral("start-up failed"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

TEST(RunApplication, AnyOtherThrownValueIsShownWithAnEmptyMessage) {
  ShownException seen;
  const int code =
      vcl::RunApplication(argc, argv, [&](vcl::TApplication& app) -> int {
        seen.WatchFrom(&app);
        throw 42;
      });
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.text.isEmpty());
}

}  // namespace
