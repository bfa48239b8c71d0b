#include <QApplication>
#include <QStringList>

#include "shell/demo_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nilgo::CDemoApp::ApplyLook();
  nilgo::CDemoApp nilgo;
  // The shell has already split and unquoted the command line: every argument is a design.
  if (!nilgo.Start(QApplication::arguments().mid(1))) return 1;
  return app.exec();
}
