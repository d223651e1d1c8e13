// Build tool: writes an image's pixels as raw premultiplied RGBA bytes, row
// after row, so the program can show it without decoding it at start-up.
//   image_to_rgba INPUT OUTPUT
#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
    return 2;
  }
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1]))
          .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  if (image.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  QFile output(QString::fromLocal8Bit(argv[2]));
  if (!output.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  const qsizetype rowBytes = qsizetype(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    const char* row = reinterpret_cast<const char*>(image.constScanLine(y));
    if (output.write(row, rowBytes) != rowBytes) return 1;
  }
  return output.flush() ? 0 : 1;
}
