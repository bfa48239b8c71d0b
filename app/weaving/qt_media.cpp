/*
 * Plays sound clips on two QMediaPlayer decks and offers a restartable one-shot timer. A caller
 * opens a clip, which picks its deck and reads its length, then plays it; end of media or an error
 * on that deck reaches Finish, which reports the result once. Prepare loads a further clip into
 * the other deck, where a later Open finds it by path. The timer runs the callback given at the
 * latest Start.
 */
#include "app/weaving/qt_media.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "core/weaving/reading.h"

namespace nilgo {

QtMediaBackend::QtMediaBackend(QObject* parent) : QObject(parent) {
  for (int i = 0; i < int(decks_.size()); ++i) {
    Deck& deck = decks_[size_t(i)];
    deck.player = new QMediaPlayer(this);
    deck.output = new QAudioOutput(this);
    deck.player->setAudioOutput(deck.output);
    connect(deck.player, &QMediaPlayer::mediaStatusChanged, this,
            [this, i](QMediaPlayer::MediaStatus status) {
              if (status == QMediaPlayer::EndOfMedia) Finish(i, true);
              if (status == QMediaPlayer::InvalidMedia) Finish(i, false);
            });
    connect(deck.player, &QMediaPlayer::errorOccurred, this,
            [this, i](QMediaPlayer::Error error) {
              if (error != QMediaPlayer::NoError) Finish(i, false);
            });
  }
}

QtMediaBackend::~QtMediaBackend() {
  playing_ = false;
  // The players are child objects and outlive the members, so a signal sent during their teardown
  // must not reach Finish.
  for (Deck& deck : decks_) deck.player->disconnect(this);
}

bool QtMediaBackend::Open(const std::string& path) {
  if (playing_) Close();
  // The length comes from the file's header, at once; the player learns it only after loading.
  const int length = ClipLengthMs(path);
  if (length < 0) return false;
  const QString file = QString::fromStdString(path);
  int deck = -1;
  for (int i = 0; i < int(decks_.size()); ++i)
    if (decks_[size_t(i)].path == file) deck = i;
  if (deck < 0) {
    // A clip held by neither deck replaces the one on the deck not opened last: with deck 1
    // current, 1 - 1 gives deck 0.
    deck = current_ < 0 ? 0 : 1 - current_;
    decks_[size_t(deck)].path = file;
    decks_[size_t(deck)].player->setSource(QUrl::fromLocalFile(file));
  }
  current_ = deck;
  length_ = length;
  return true;
}

void QtMediaBackend::Play(std::function<void(bool played)> finished) {
  if (current_ < 0) return;
  finished_ = std::move(finished);
  playing_ = true;
  QMediaPlayer* player = decks_[size_t(current_)].player;
  if (player->position() != 0) player->setPosition(0);
  player->play();
}

void QtMediaBackend::Close() {
  if (current_ < 0) return;
  playing_ = false;
  finished_ = nullptr;
  QMediaPlayer* player = decks_[size_t(current_)].player;
  if (player->playbackState() != QMediaPlayer::StoppedState) player->stop();
}

void QtMediaBackend::Prepare(const std::string& path) {
  const QString file = QString::fromStdString(path);
  for (const Deck& deck : decks_)
    if (deck.path == file) return;
  if (!QFileInfo::exists(file)) return;
  // The deck that is not playing takes the clip and loads it while the other plays.
  const int spare = current_ < 0 ? 1 : 1 - current_;
  Deck& deck = decks_[size_t(spare)];
  deck.path = file;
  deck.player->setSource(QUrl::fromLocalFile(file));
}

void QtMediaBackend::Finish(int deck, bool played) {
  // Drops signals from the other deck, signals after Close, and a second report for the same clip,
  // such as an error followed by an invalid status.
  if (!playing_ || deck != current_) return;
  playing_ = false;
  if (!played) {
    // A broken file is forgotten, so a repaired one is loaded afresh.
    decks_[size_t(deck)].path.clear();
  }
  // Emptied before the call, because the callback may open and play the next clip, which stores a
  // new finished_.
  auto finished = std::move(finished_);
  finished_ = nullptr;
  if (finished) finished(played);
}

QtClock::QtClock(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // A copy runs, since the callback may call Start and replace fire_ while it is still
    // executing.
    auto fire = fire_;
    if (fire) fire();
  });
}

void QtClock::Start(int ms, std::function<void()> fire) {
  fire_ = std::move(fire);
  timer_.start(std::max(0, ms));
}

}  // namespace nilgo
