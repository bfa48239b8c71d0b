#pragma once
// The program's application object. Work that cannot get its memory (a huge new size, a giant
// picture) ends with a message: the event that asked for it is dropped and every open design
// stays as it was.
#include <QApplication>

namespace nilgo {

class Prompt;

class NilgoApplication : public QApplication {
 public:
  NilgoApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  // Where the out-of-memory message goes; none before the shell has started.
  Prompt* messages = nullptr;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace nilgo
