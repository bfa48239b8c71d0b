#include <QApplication>
#include <QStringList>

#include <csignal>

#include "app/shell/demo_app.h"
#include "app/shell/nilgo_application.h"
#include "core/util/atomic_file.h"

int main(int argc, char** argv) {
  // A save past the file-size limit (ulimit -f) fails its write and says so instead of ending
  // the program through the signal.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupt, a termination or a hang-up during a save leaves no temporary file behind.
  nilgo::RemoveStagedFilesOnSignals();
  nilgo::NilgoApplication app(argc, argv);
  nilgo::CDemoApp::ApplyLook();
  nilgo::CDemoApp nilgo;
  app.messages = &nilgo.Messages();
  // The shell has already split and unquoted the command line: every argument is a design.
  const QStringList files = QApplication::arguments().mid(1);
  if (!nilgo.Start(files)) return 1;
  // ./run.sh with no file shows a newcomer the sample carpet, as the sample command would (an
  // untitled copy, so the program's own sample is never saved over).
  if (files.isEmpty() && qEnvironmentVariableIsSet("NILGO_SHOW_SAMPLE")) nilgo.SampleDesign();
  return app.exec();
}
