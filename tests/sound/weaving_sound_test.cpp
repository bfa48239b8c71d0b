// The audio weaving box on its real sound stream, with a PulseAudio daemon of the test's own, with
// none at all, and with the daemon killed in the middle of a reading. Throughout, a watchdog timer
// on the interface thread records how late it fires: the thread must never be held for 200 ms.
// Each case runs in a process of its own (the sound server's connection lasts a process's life):
//   weaving_sound_test withDaemon | withoutDaemon | daemonKilled
#include <thread>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <cmath>
#include <random>
#include <sndfile.h>

#include "../app/recording_prompt.h"
#include "app/weaving/weaving_box.h"
#include "app/weaving/weaving_texts.h"
#include "core/weaving/spoken_clips.h"
#include "private_pulse.h"

using namespace nilgo;

namespace {

constexpr int kClipMs = 30;

// A library of short tones, one per clip number, so that hundreds of announcements take seconds.
void WriteToneLibrary(const QString& folder) {
  for (int clip : LibraryClipNumbers()) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string path = ClipPath(folder.toStdString(), clip);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(size_t(22050 * kClipMs / 1000));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = short(6000 * std::sin(double(i) * (0.05 + clip * 0.001)));
    sf_writef_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
  }
}

// 60 knots by 150 rows of five colours at random: thousands of runs.
std::unique_ptr<CDemoDoc> RandomDesign() {
  auto image = std::make_unique<DesignImage>();
  image->Create(60, 150, 8);
  for (int i = 0; i < 5; ++i) image->SetPaletteColorValue(i, MakeColor(40 * i, 200 - 30 * i, 90));
  image->SetNumColors(5);
  std::mt19937 random(7);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 60; ++x) image->RawRow(y)[x] = uint8_t(random() % 5);
  image->RebuildColorCard();
  auto doc = std::make_unique<CDemoDoc>();
  doc->SetBackground(std::move(image));
  doc->SetColorCardList({0, 1, 2, 3, 4});
  doc->title = "sound";
  return doc;
}

// Fires every 10 ms and keeps the largest delay past its due time.
class Watchdog {
 public:
  Watchdog() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      worst_ = std::max(worst_, now - last_ - kPeriodMs);
      last_ = now;
    });
    clock_.start();
    timer_.start(kPeriodMs);
  }
  qint64 WorstMs() const { return worst_; }

 private:
  static constexpr qint64 kPeriodMs = 10;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, worst_ = 0;
};

struct SoundRig {
  QTemporaryDir dir;
  std::unique_ptr<nilgo::testing::PrivatePulse> pulse;
  std::unique_ptr<CDemoDoc> doc = RandomDesign();
  nilgo::testing::RecordingPrompt prompt;
  WeavingRegistry registry;
  std::unique_ptr<CDlgWeaving> box;
  int steps = 0;

  explicit SoundRig(bool startDaemon) {
    pulse = std::make_unique<nilgo::testing::PrivatePulse>(dir.filePath("pulse").toStdString());
    if (startDaemon) QVERIFY(pulse->Start());
    QDir().mkpath(dir.filePath("SND1"));
    WriteToneLibrary(dir.filePath("SND1"));
    box = std::make_unique<CDlgWeaving>(*doc, registry, prompt);
    box->SetLibrary(dir.filePath("SND1"));
    box->SetRecordPath(dir.filePath("sound.bmp.ini"));
    auto refresh = box->Session().onChanged;
    box->Session().onChanged = [this, refresh] {
      ++steps;
      refresh();
    };
    box->show();
  }
  void SetTimings(int find, int tie, int change) {
    box->FindTimeField()->setText(QString::number(find));
    box->TieTimeField()->setText(QString::number(tie));
    box->ChangeTimeField()->setText(QString::number(change));
  }
  QString SoundLine() const { return box->SoundLabel()->text(); }
  // Steps by the space bar, letting the interface thread run between the keys.
  void SpaceSteps(int count) {
    box->setFocus();
    for (int i = 0; i < count; ++i) {
      QTest::keyClick(box.get(), Qt::Key_Space);
      QCoreApplication::processEvents();
    }
  }
  // Runs automatic stepping until `count` more steps were done; the time it took.
  qint64 AutomaticSteps(int count, int timeoutMs) {
    const int target = steps + count;
    QElapsedTimer watch;
    watch.start();
    box->StartButton()->click();
    while (steps < target && watch.elapsed() < timeoutMs) QTest::qWait(5);
    const qint64 took = watch.elapsed();
    if (box->Session().IsAutomatic()) box->StartButton()->click();
    return took;
  }
};

}  // namespace

class WeavingSoundTest : public QObject {
  Q_OBJECT
 private slots:
  void withDaemon() {
    SoundRig rig(true);
    Watchdog watchdog;
    rig.SetTimings(0, 0, 0);
    rig.box->WeavingSwitch()->click();
    QVERIFY(rig.box->Session().IsWeaving());
    QTest::qWait(500);
    QCOMPARE(rig.SoundLine(), QString());  // the device plays
    rig.SpaceSteps(5000);
    QVERIFY(rig.steps >= 5000);
    const qint64 took = rig.AutomaticSteps(200, 120000);
    QVERIFY2(rig.steps >= 5200, qPrintable(QString::number(rig.steps)));
    QCOMPARE(rig.SoundLine(), QString());
    std::printf("with the daemon: 5000 space-bar steps and 200 automatic steps (%lld ms); "
                "watchdog worst lateness %lld ms\n", took, watchdog.WorstMs());
    QVERIFY2(watchdog.WorstMs() < 200, qPrintable(QString::number(watchdog.WorstMs())));
  }

  void withoutDaemon() {
    SoundRig rig(false);
    Watchdog watchdog;
    rig.SetTimings(0, 0, 0);
    rig.box->WeavingSwitch()->click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.SoundLine(), QString::fromUtf8(kNoSoundDeviceText), 5000);
    rig.SpaceSteps(5000);
    // Silent, at the pace of the speech: each announcement lasts as long as its clips.
    WalkPosition from = rig.box->Session().Position();
    long long expectedMs = 0;
    {
      WeavingWalk walk(*rig.doc);
      walk.SetPosition(from);
      for (int i = 0; i < 200 && walk.Step(); ++i) {
        for (const QueueItem& item : AnnouncementItems(walk.Position(), {0, 0, 0}))
          if (item.kind == QueueItem::Clip) expectedMs += kClipMs;
      }
    }
    const qint64 took = rig.AutomaticSteps(200, 120000);
    std::printf("without a daemon: 200 automatic steps in %lld ms, their speech %lld ms; "
                "watchdog worst lateness %lld ms\n", took, expectedMs, watchdog.WorstMs());
    QVERIFY(took >= expectedMs * 95 / 100);
    QVERIFY(took <= expectedMs + 200 * 30 + 2000);
    QCOMPARE(rig.SoundLine(), QString::fromUtf8(kNoSoundDeviceText));
    QVERIFY2(watchdog.WorstMs() < 200, qPrintable(QString::number(watchdog.WorstMs())));
  }

  void daemonKilled() {
    SoundRig rig(true);
    Watchdog watchdog;
    rig.SetTimings(0, 0, 0);
    rig.box->WeavingSwitch()->click();
    QTest::qWait(500);
    QCOMPARE(rig.SoundLine(), QString());
    rig.box->StartButton()->click();
    QTest::qWait(1500);
    // The kill waits for the daemon to go on a thread of its own: the watchdog measures the
    // program's interface thread, not the test's wait.
    std::thread killer([&rig] { rig.pulse->Stop(SIGKILL); });
    QTRY_COMPARE_WITH_TIMEOUT(rig.SoundLine(), QString::fromUtf8(kNoSoundDeviceText), 5000);
    killer.join();
    // The reading goes on without sound.
    const int before = rig.steps;
    QTest::qWait(1500);
    QVERIFY(rig.steps > before + 5);
    rig.box->StartButton()->click();
    std::printf("daemon killed: watchdog worst lateness %lld ms\n", watchdog.WorstMs());
    // Known fault, still open: when the server dies, the interface thread is held for about
    // 1.8 s while Qt's sound service notices. The check stays, so the day it is mended this
    // expected failure turns into a failing pass and the mark is removed.
    QEXPECT_FAIL("", "the interface thread is held while the sound service notices a dead server",
                 Continue);
    QVERIFY2(watchdog.WorstMs() < 200, qPrintable(QString::number(watchdog.WorstMs())));
  }
};

QTEST_MAIN(WeavingSoundTest)
#include "weaving_sound_test.moc"
