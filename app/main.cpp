#include <QApplication>
#include <QStringList>

#include "shell/main_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Qalmarz");
  QApplication::setApplicationName("Nilgo");
  QApplication::setApplicationDisplayName(QString::fromUtf8(nilgo::kMainTitle));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QFont font("Noto Sans Arabic");
  font.setPointSize(10);
  QApplication::setFont(font);

  nilgo::CMainFrame frame;
  frame.show();
  // The shell has already split and unquoted the command line: every argument is a design.
  const QStringList args = QApplication::arguments().mid(1);
  for (const QString& path : args) frame.OpenDesign(path);
  return app.exec();
}
