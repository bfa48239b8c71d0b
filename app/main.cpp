#include <QApplication>
#include <QStringList>

#include "shell/demo_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nilgo::CDemoApp::ApplyLook();
  nilgo::CDemoApp nilgo;
  // The shell has already split and unquoted the command line: every argument is a design.
  const QStringList files = QApplication::arguments().mid(1);
  if (!nilgo.Start(files)) return 1;
  // ./run.sh with no file shows a newcomer the sample carpet, as the sample command would (an
  // untitled copy, so the program's own sample is never saved over).
  if (files.isEmpty() && qEnvironmentVariableIsSet("NILGO_SHOW_SAMPLE")) nilgo.SampleDesign();
  return app.exec();
}
