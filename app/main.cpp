#include <QApplication>
#include <QStringList>

#include <csignal>
#include <new>

#include "app/shell/demo_app.h"
#include "app/shell/shell_texts.h"

namespace {

// Work that cannot get its memory (a huge new size, a giant picture) ends with a message; the
// event that asked for it is dropped and every open design stays as it was.
class NilgoApplication : public QApplication {
 public:
  using QApplication::QApplication;
  nilgo::CDemoApp* shell = nullptr;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      if (shell) shell->Messages().Message(nilgo::kOutOfMemoryMessage);
      return false;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A save past the file-size limit (ulimit -f) fails its write and says so instead of ending
  // the program through the signal.
  std::signal(SIGXFSZ, SIG_IGN);
  NilgoApplication app(argc, argv);
  nilgo::CDemoApp::ApplyLook();
  nilgo::CDemoApp nilgo;
  app.shell = &nilgo;
  // The shell has already split and unquoted the command line: every argument is a design.
  const QStringList files = QApplication::arguments().mid(1);
  if (!nilgo.Start(files)) return 1;
  // ./run.sh with no file shows a newcomer the sample carpet, as the sample command would (an
  // untitled copy, so the program's own sample is never saved over).
  if (files.isEmpty() && qEnvironmentVariableIsSet("NILGO_SHOW_SAMPLE")) nilgo.SampleDesign();
  return app.exec();
}
