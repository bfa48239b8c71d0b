#pragma once
// The clip player's seams on Qt: clips played by QMediaPlayer (GStreamer), whose end of media
// finishes the clip — it arrives at about real time even with no sound card — and a precise
// one-shot QTimer for the waits. Two players take turns: while one plays, the other already
// holds the next clip, so the next clip starts the moment the first ends.
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

#include "core/weaving/media_backend.h"

class QAudioOutput;
class QMediaPlayer;

namespace nilgo {

class QtMediaBackend : public QObject, public MediaBackend {
  Q_OBJECT
 public:
  explicit QtMediaBackend(QObject* parent = nullptr);
  ~QtMediaBackend() override;

  bool Open(const std::string& path) override;
  int LengthMs() const override { return length_; }
  void Play(std::function<void(bool played)> finished) override;
  void Close() override;
  void Prepare(const std::string& path) override;

 private:
  struct Deck {
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    QString path;
  };
  void Finish(int deck, bool played);
  std::array<Deck, 2> decks_;
  int current_ = -1;  // the deck of the opened clip
  int length_ = 0;
  bool playing_ = false;
  std::function<void(bool)> finished_;
};

class QtClock : public QObject, public Clock {
  Q_OBJECT
 public:
  explicit QtClock(QObject* parent = nullptr);
  void Start(int ms, std::function<void()> fire) override;
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace nilgo
