// The yardstick of the coded map's PDF: QPdfWriter writing the same number of A4 pages of
// plain text, fifty lines of numbers a page in one face, each line drawn with one call.
//   pdf_text_peer PAGES OUT.pdf
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pdf_text_peer PAGES OUT.pdf\n");
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pages = std::atoi(argv[1]);
  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  painter.setFont(font);
  const int lineHeight = writer.height() / 52;
  for (int p = 0; p < pages; ++p) {
    if (p > 0) writer.newPage();
    for (int line = 0; line < 50; ++line) {
      QString text;
      for (int k = 0; k < 12; ++k) text += QString::number((p * 50 + line) * 12 + k) + QChar(' ');
      painter.drawText(0, (line + 1) * lineHeight, text);
    }
  }
  return painter.end() ? 0 : 1;
}
