/*
 * Connects a weaving session to a form and to the design canvas. The switch, the buttons and the
 * space bar call the session; it answers through onChanged, which runs Refresh to rewrite the
 * fields, read-outs, swatch, gauge and canvas frame from its position. The typed row, colour and
 * knot are read when weaving is switched on, while the timings are read through a callback when
 * the session asks for them. Sound goes to the caller's media backend or, if none is given, to one
 * the box owns.
 */
#include "app/weaving/weaving_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/canvas/demo_view.h"
#include "app/common/dialog_runner.h"
#include "app/common/shell_texts.h"
#include "app/weaving/weaving_texts.h"
#include "core/model/carpet_words.h"
#include "qtsound/stream_media.h"

namespace nilgo {

namespace {

// Messages asked for from inside the clip player's callbacks are shown a moment later, so the
// queue never waits for the weaver to close a message box.
class LaterPrompt : public Prompt {
 public:
  LaterPrompt(Prompt& target, QObject* context) : target_(target), context_(context) {}
  void Message(const std::string& text) override {
    // The text is copied into the lambda and the target is captured as a pointer, so the delayed
    // call needs neither the caller's string nor this wrapper. With context_ as the receiver, Qt
    // drops the call if the box is destroyed first.
    Prompt* target = &target_;
    QTimer::singleShot(0, context_, [target, text] { target->Message(text); });
  }
  // Questions go straight through, because the caller needs the answer as the return value.
  bool AskOkCancel(const std::string& text) override { return target_.AskOkCancel(text); }
  bool AskYesNo(const std::string& text) override { return target_.AskYesNo(text); }

 private:
  Prompt& target_;
  QObject* context_;
};

// The number a field starts with; an empty field or one without a number counts as 0.
int TypedNumber(const QLineEdit* field) {
  // Only the leading digits count, so a run shown as "12..18" reads as 12, its first knot. A minus
  // sign leaves no digits and gives 0; a number too large for int makes toInt fail and also gives
  // 0.
  const QString text = field->text().trimmed();
  int digits = 0;
  while (digits < text.size() && text[digits].isDigit()) ++digits;
  bool ok = false;
  const int value = text.left(digits).toInt(&ok);
  return ok ? value : 0;
}

QFont FieldFont() {
  QFont font(QStringLiteral("times new roman"));
  font.setPointSize(22);
  return font;
}

}  // namespace

// Frames the knots being woven on the canvas: the current run, or the whole row while a row or
// colour has just been announced.
class WeavingRunOverlay : public CanvasOverlay {
 public:
  explicit WeavingRunOverlay(const WeavingSession& session) : session_(session) {}
  bool shown = true;
  void Paint(QPainter& painter, const CDemoView& view) override {
    if (!shown || !session_.IsWeaving()) return;
    const WalkPosition& p = session_.Position();
    const int width = session_.Walk().Width();
    // Rows and knots count from 1 while canvas cells count from 0. A position outside the design,
    // such as row 0, draws nothing.
    if (p.row < 1 || p.row > session_.Walk().Height() || width < 1) return;
    // A runStart below 1 means that no run is current, so the frame spans the row: at a width of
    // 100 it joins cells 0 and 99. A run of 12 to 18 joins cells 11 and 17.
    const int first = p.runStart >= 1 ? p.runStart : 1;
    const int last = p.runStart >= 1 ? p.runEnd : width;
    const QRect box = view.KnotCellOnWindow(first - 1, p.row - 1)
                          .united(view.KnotCellOnWindow(last - 1, p.row - 1))
                          .adjusted(-2, -2, 2, 2);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The wider white line goes down first and the narrower red one over it, which leaves a white
    // edge on both sides and keeps the frame visible on dark and red knots.
    painter.setPen(QPen(QColor(255, 255, 255), 4));
    painter.drawRect(box);
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    painter.drawRect(box);
    painter.restore();
  }

 private:
  const WeavingSession& session_;
};

void WeavingLabel::paintEvent(QPaintEvent* event) {
  // The label paints its text first and the picture then covers the left quarter, 24 pixels at the
  // minimum width of 96 that BuildLayout sets.
  QLabel::paintEvent(event);
  if (!paintQuarter) return;
  QPainter painter(this);
  const QRect area = rect();
  paintQuarter(painter, QRect(area.left(), area.top(), area.width() / 4, area.height()));
}

CDlgWeaving::CDlgWeaving(CDemoDoc& doc, WeavingRegistry& registry, Prompt& prompt,
                         MediaBackend* media, QWidget* parent)
    : QWidget(parent), doc_(doc) {
  setObjectName(QStringLiteral("WeavingBox"));
  setWindowTitle(QString::fromUtf8(kWeavingBoxTitle));
  setLayoutDirection(Qt::RightToLeft);
  setFocusPolicy(Qt::StrongFocus);
  if (!media) {
    ownMedia_ = std::make_unique<StreamMediaBackend>();
    media = ownMedia_.get();
  }
  // Built in order of dependence: the session is given the media and the prompt, and the overlay
  // keeps a reference to the session. Members are destroyed in reverse order of declaration, so
  // the overlay goes first, then the session, then the prompt and the owned media. Keep the
  // declarations in the header in that order.
  laterPrompt_ = std::make_unique<LaterPrompt>(prompt, this);
  session_ = std::make_unique<WeavingSession>(doc, *media, registry, *laterPrompt_);
  overlay_ = std::make_unique<WeavingRunOverlay>(*session_);
  BuildLayout();
  // Hooked up after BuildLayout, because these callbacks use widgets that it creates.
  session_->SetTimingSource([this] { return ReadTimings(); });
  session_->onChanged = [this] { Refresh(); };
  session_->onClipFailed = [this](const std::string& path) {
    notice_->setText(QString::fromUtf8(kClipMissingFormat).arg(QString::fromStdString(path)));
  };
  if (ownMedia_) {
    ownMedia_->onSilentChanged = [this](bool silent) {
      sound_->setText(silent ? QString::fromUtf8(kNoSoundDeviceText) : QString());
    };
  }
  description_->setPlainText(QString::fromStdString(doc.description));
  designName_->setText(QString::fromStdString(doc.carpetName));
  EnableControls();
  Refresh();
}

CDlgWeaving::~CDlgWeaving() {
  // Unhooks whatever could still call into the box while it is torn down. The canvas was given a
  // raw pointer to the overlay, which dies with the box; view_ is a QPointer and is null if the
  // canvas went first.
  if (ownMedia_) ownMedia_->onSilentChanged = nullptr;
  if (view_) view_->SetOverlay(OverlayLayer::MachineWeaving, nullptr);
  session_->onChanged = nullptr;
  session_->onClipFailed = nullptr;
}

void CDlgWeaving::BuildLayout() {
  // A short design window scrolls the box instead of squeezing its fields.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Keeps the scroll area from taking the keyboard focus that the box needs for the space bar.
  scroll->setFocusPolicy(Qt::NoFocus);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  auto* top = new QVBoxLayout(content);
  auto* fields = new QFormLayout;
  auto field = [this](bool editable) {
    auto* edit = new QLineEdit(this);
    edit->setFont(FieldFont());
    edit->setReadOnly(!editable);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMinimumWidth(140);
    return edit;
  };
  auto label = [this](const char* text) {
    auto* l = new WeavingLabel(QString::fromUtf8(text), this);
    l->setMinimumHeight(40);
    // AlignAbsolute keeps the text on the right in this right-to-left box; without it Qt would
    // mirror AlignRight to the left, under the painted quarter.
    l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    l->setMinimumWidth(96);
    return l;
  };
  rowLabel_ = label(kRowWord);
  colorLabel_ = label(kColorWord);
  row_ = field(true);
  color_ = field(true);
  knots_ = field(false);
  fields->addRow(rowLabel_, row_);
  fields->addRow(colorLabel_, color_);
  fields->addRow(label(kKnotWord), knots_);
  top->addLayout(fields);
  // The weaver's own edits only: the box's refresh fills all three fields itself.
  connect(row_, &QLineEdit::textEdited, this, [this] {
    // The old colour and run belong to the previous row. Left empty, both fields read as 0 when
    // weaving is switched on.
    color_->clear();
    knots_->clear();
  });
  connect(color_, &QLineEdit::textEdited, this, [this] { knots_->clear(); });

  weavingOn_ = new QCheckBox(QString::fromUtf8(kWeavingOnText), this);
  weavingOn_->setFocusPolicy(Qt::NoFocus);
  connect(weavingOn_, &QCheckBox::toggled, this, &CDlgWeaving::OnWeavingSwitched);
  top->addWidget(weavingOn_);

  auto* weaver = new QGroupBox(QString::fromUtf8(kVirtualWeaverGroup), this);
  auto* weaverLayout = new QVBoxLayout(weaver);
  auto* buttons = new QHBoxLayout;
  auto button = [this](const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    // The space bar belongs to the box: a button with the focus would take it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  back_ = button(kBackText);
  start_ = button(kStartText);
  forward_ = button(kForwardText);
  // The knots run from left to right, so "<<" goes left and ">>" right, whatever the
  // direction of the text around them.
  buttons->setDirection(QBoxLayout::LeftToRight);
  for (QPushButton* b : {back_, start_, forward_}) b->setLayoutDirection(Qt::LeftToRight);
  buttons->addWidget(back_);
  buttons->addWidget(start_);
  buttons->addWidget(forward_);
  weaverLayout->addLayout(buttons);
  connect(back_, &QPushButton::clicked, this, [this] { session_->Back(); });
  connect(forward_, &QPushButton::clicked, this, [this] { session_->Step(); });
  connect(start_, &QPushButton::clicked, this, &CDlgWeaving::OnStartStop);
  auto* timings = new QFormLayout;
  auto timing = [this, timings](const char* text, int value) {
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setToolTip(QString::fromUtf8(kMillisecondsUnit));
    timings->addRow(QString::fromUtf8(text), edit);
    return edit;
  };
  const WeavingTimings defaults;
  find_ = timing(kFindTimeLabel, defaults.find);
  tie_ = timing(kTieTimeLabel, defaults.tie);
  change_ = timing(kChangeTimeLabel, defaults.change);
  weaverLayout->addLayout(timings);
  top->addWidget(weaver);

  frameRun_ = new QCheckBox(QString::fromUtf8(kFrameRunText), this);
  frameRun_->setFocusPolicy(Qt::NoFocus);
  frameRun_->setChecked(true);
  connect(frameRun_, &QCheckBox::toggled, this, [this](bool on) {
    // Only the flag changes and the overlay stays installed, so the views must be told to redraw
    // for the frame to appear or vanish.
    overlay_->shown = on;
    doc_.UpdateAllViews(kHintOverlay);
  });
  top->addWidget(frameRun_);
  progress_ = new QLabel(this);
  progress_->setWordWrap(true);
  notice_ = new QLabel(this);
  notice_->setWordWrap(true);
  notice_->setStyleSheet(QStringLiteral("color: #a00000"));
  sound_ = new QLabel(this);
  sound_->setStyleSheet(QStringLiteral("color: #a00000"));
  top->addWidget(progress_);
  top->addWidget(sound_);
  top->addWidget(notice_);

  auto* about = new QGroupBox(QString::fromUtf8(kDescriptionGroup), this);
  auto* aboutLayout = new QFormLayout(about);
  description_ = new QPlainTextEdit(this);
  description_->setReadOnly(true);
  description_->setMaximumHeight(70);
  designName_ = new QLineEdit(this);
  designName_->setReadOnly(true);
  aboutLayout->addRow(description_);
  aboutLayout->addRow(QString::fromUtf8(kDesignNameLabel), designName_);
  top->addWidget(about);
  top->addStretch(1);

  // The colour swatch: the current colour's yarn colour; nothing while no colour is current.
  colorLabel_->paintQuarter = [this](QPainter& painter, const QRect& area) {
    const int color = session_->Position().color;
    const DesignImage* image = doc_.Image();
    // Colours count from 1, so colour 1 reads palette entry 0. The upper bound keeps the index
    // inside the palette.
    if (color < 1 || !image || color > kPaletteSize) return;
    const uint32_t value = image->GetPaletteColorValue(color - 1);
    painter.fillRect(area.adjusted(2, 4, -2, -4), QColor(ColorR(value), ColorG(value),
                                                         ColorB(value)));
  };
  // The row gauge: an inner frame rising from the bottom with the share of rows reached.
  rowLabel_->paintQuarter = [this](QPainter& painter, const QRect& quarter) {
    const QRect area = quarter.adjusted(2, 4, -2, -4);
    painter.fillRect(area, QColor(240, 240, 240));
    painter.setPen(QColor(100, 100, 100));
    // A one-pixel pen makes drawRect reach one pixel past the rectangle's right and bottom edges,
    // hence the smaller rectangle.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    const int height = session_->Walk().Height();
    if (height <= 0) return;
    // Multiplying before dividing keeps the fraction: row 50 of 100 in an area 32 pixels high
    // rises 32 * 50 / 100 = 16 pixels above the bottom, where 50 / 100 alone would give 0.
    const int level = area.bottom() - area.height() * session_->Position().row / height;
    painter.drawRect(QRect(QPoint(area.left(), level), QPoint(area.right() - 1, area.bottom())));
  };
}

void CDlgWeaving::SetLibrary(const QString& folder) { session_->SetLibrary(folder.toStdString()); }

void CDlgWeaving::SetRecordPath(const QString& path) {
  session_->SetRecordPath(path.toStdString());
}

void CDlgWeaving::SetView(CDemoView* view) {
  // The previous canvas lets go of the overlay before the new one gets it, so the frame is not
  // left behind on a canvas the box no longer follows. Passing null just detaches.
  if (view_) view_->SetOverlay(OverlayLayer::MachineWeaving, nullptr);
  view_ = view;
  if (view_) view_->SetOverlay(OverlayLayer::MachineWeaving, overlay_.get());
}

void CDlgWeaving::ResumeFromRecord() {
  if (session_->RecordPath().empty()) return;
  const WeavingRecord record = ReadWeavingRecord(session_->RecordPath());
  // A row of 0 or less counts as no stored position and leaves the fields alone. Nothing starts
  // here: the values are read back from the fields when weaving is switched on.
  if (record.row <= 0) return;
  row_->setText(QString::number(record.row));
  color_->setText(QString::number(record.color));
  knots_->setText(record.runStart == record.runEnd
                      ? QString::number(record.runStart)
                      : QString::fromUtf8(kRunFormat).arg(record.runStart).arg(record.runEnd));
}

WeavingTimings CDlgWeaving::ReadTimings() const {
  // Taken from the fields at each call, so the latest text counts; an empty field gives 0
  // milliseconds.
  return {TypedNumber(find_), TypedNumber(tie_), TypedNumber(change_)};
}

void CDlgWeaving::OnWeavingSwitched(bool on) {
  if (on) {
    notice_->clear();
    if (!session_->StartWeaving(TypedNumber(row_), TypedNumber(color_), TypedNumber(knots_))) {
      // Another design is being woven: this box stays off.
      const QSignalBlocker block(weavingOn_);
      // The blocker keeps this from emitting toggled(false), which would call StopWeaving for a
      // session that did not start.
      weavingOn_->setChecked(false);
      return;
    }
    // Moves the keyboard from the field last edited to the box, so that the space bar reaches
    // keyPressEvent.
    setFocus(Qt::OtherFocusReason);
  } else {
    session_->StopWeaving();
  }
  EnableControls();
  Refresh();
}

void CDlgWeaving::OnStartStop() {
  session_->SetAutomatic(!session_->IsAutomatic());
  setFocus(Qt::OtherFocusReason);
  Refresh();
}

void CDlgWeaving::EnableControls() {
  const bool on = session_->IsWeaving();
  // During weaving the session sets the position, so the starting fields and the timings are
  // locked. The knots field is missing here because it is read-only throughout.
  for (QLineEdit* edit : {row_, color_, find_, tie_, change_}) edit->setReadOnly(on);
  for (QPushButton* b : {back_, start_, forward_}) b->setEnabled(on);
}

void CDlgWeaving::Refresh() {
  const WalkPosition& p = session_->Position();
  const bool weaving = session_->IsWeaving();
  // With weaving off and no position yet, the fields keep what the weaver typed or
  // ResumeFromRecord filled in; writing the position then would replace it with zeros.
  if (weaving || p.row > 0) {
    row_->setText(QString::number(p.row));
    color_->setText(QString::number(p.color));
    knots_->setText(p.runStart == p.runEnd
                        ? QString::number(p.runStart)
                        : QString::fromUtf8(kRunFormat).arg(p.runStart).arg(p.runEnd));
  }
  // Brings the switch in line when the session's state differs from it, for instance after weaving
  // ended without a click. Signals are blocked so that OnWeavingSwitched does not run and call the
  // session again.
  if (weavingOn_->isChecked() != weaving) {
    const QSignalBlocker block(weavingOn_);
    weavingOn_->setChecked(weaving);
    EnableControls();
  }
  start_->setText(QString::fromUtf8(session_->IsAutomatic() ? kStopText : kStartText));
  const WeavingWalk& walk = session_->Walk();
  // Whole minutes, rounded down: 7,530,000 ms gives 125, shown below as 2 hours and 5 minutes.
  const long long left = TimeLeftMs(doc_, walk, ReadTimings()) / 60000;
  progress_->setText(
      QString::fromUtf8(kRowsDoneFormat).arg(RowsDone(walk, session_->IsFinished())).arg(walk.Height()) +
      QLatin1Char('\n') + QString::fromUtf8(kTimeLeftFormat).arg(left / 60).arg(left % 60));
  // The notice line is shared with the missing-clip message, so only the finished text is cleared
  // once the design is no longer finished; a clip message stays until weaving is switched on again
  // or another notice replaces it.
  if (session_->IsFinished()) notice_->setText(QString::fromUtf8(kDesignFinishedText));
  else if (notice_->text() == QString::fromUtf8(kDesignFinishedText)) notice_->clear();
  rowLabel_->update();
  colorLabel_->update();
  doc_.UpdateAllViews(kHintOverlay);
}

bool CDlgWeaving::event(QEvent* event) {
  return ClaimHelpKey(event) || QWidget::event(event);
}

void CDlgWeaving::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // F1 is consumed even when no dialog runner has been set.
    if (dialogs_) dialogs_->Help(kWeavingHelpTopic);
    return;
  }
  // Auto-repeat is left out so that holding the space bar makes one step and not a burst. While
  // weaving is off the key goes on to QWidget.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && session_->IsWeaving()) {
    session_->Step();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace nilgo
