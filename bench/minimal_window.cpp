// The yardstick for start-up: the least a Qt Widgets program can show, one
// label in the same CJK font as the checker window.
#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("身分證字號"));
  QFont font = label.font();
  font.setFamilies({QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")});
  font.setPixelSize(12);
  label.setFont(font);
  label.setWindowTitle(QStringLiteral("Minimal"));
  label.show();
  return application.exec();
}
