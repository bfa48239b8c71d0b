// Work that cannot get its memory, run through the program's own application object: the
// event is dropped with the out-of-memory message and the program goes on.
#include <QTest>
#include <QTimer>
#include <new>

#include "app/shell/nilgo_application.h"
#include "app/common/shell_texts.h"
#include "tests/app/recording_prompt.h"

using namespace nilgo;
using nilgo::testing::RecordingPrompt;

namespace {

// Asks for more memory than there is on one kind of event, and does its work on another.
class Greedy : public QObject {
 public:
  static constexpr QEvent::Type kGreedy = QEvent::User;
  static constexpr QEvent::Type kModest = QEvent::Type(QEvent::User + 1);
  int modestDone = 0;

  bool event(QEvent* e) override {
    if (e->type() == kGreedy) throw std::bad_alloc();
    if (e->type() == kModest) {
      ++modestDone;
      return true;
    }
    return QObject::event(e);
  }
};

}  // namespace

class MemoryTest : public QObject {
  Q_OBJECT
 private slots:
  void outOfMemoryDropsTheEventWithAMessage() {
    auto* app = static_cast<NilgoApplication*>(QCoreApplication::instance());
    RecordingPrompt prompt;
    app->messages = &prompt;
    Greedy greedy;
    QEvent greedyEvent(Greedy::kGreedy), modestEvent(Greedy::kModest);
    QVERIFY(!QCoreApplication::sendEvent(&greedy, &greedyEvent));
    QCOMPARE(prompt.messages, std::vector<std::string>{kOutOfMemoryMessage});
    // The same object, and the event loop, go on working.
    QVERIFY(QCoreApplication::sendEvent(&greedy, &modestEvent));
    QCOMPARE(greedy.modestDone, 1);
    QCoreApplication::postEvent(&greedy, new QEvent(Greedy::kGreedy));
    QCoreApplication::postEvent(&greedy, new QEvent(Greedy::kModest));
    QTRY_COMPARE(greedy.modestDone, 2);
    QCOMPARE(prompt.messages.size(), size_t(2));
    // A timer's work that throws is dropped the same way.
    bool after = false;
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QTimer::singleShot(1, [&after] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(prompt.messages.size(), size_t(3));
    app->messages = nullptr;
  }
};

int main(int argc, char** argv) {
  NilgoApplication app(argc, argv);
  MemoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "memory_test.moc"
