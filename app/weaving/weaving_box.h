#pragma once
// The audio weaving box of one design: the row, colour and knot fields in large type, the
// switch "در حال بافت", the virtual weaver's buttons and timings, the description, and the
// box's own read-outs (rows done, time left, the end of the design, a missing clip). It shows
// what the core's weaving session decides and turns buttons, the space bar and the media
// service's events into its calls.
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/model/demo_doc.h"
#include "core/weaving/weaving_session.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nilgo {

class DialogRunner;
class CDemoView;
class StreamMediaBackend;
class WeavingRunOverlay;

// A field label that paints a picture in the left quarter of its area: the colour swatch or
// the row gauge.
class WeavingLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void(QPainter&, const QRect&)> paintQuarter;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CDlgWeaving : public QWidget {
  Q_OBJECT
 public:
  // media null: the box's own sound stream on the default sound device.
  CDlgWeaving(CDemoDoc& doc, WeavingRegistry& registry, Prompt& prompt,
              MediaBackend* media = nullptr, QWidget* parent = nullptr);
  ~CDlgWeaving() override;
  // Who answers the box's help key.
  void SetDialogs(DialogRunner* dialogs) { dialogs_ = dialogs; }

  // The clip library and the file of the position record.
  void SetLibrary(const QString& folder);
  void SetRecordPath(const QString& path);
  // The canvas whose knots the box frames while weaving.
  void SetView(CDemoView* view);
  // Fills the fields from the design's stored record, so weaving goes on where it stopped.
  void ResumeFromRecord();

  WeavingSession& Session() { return *session_; }
  QLineEdit* RowField() const { return row_; }
  QLineEdit* ColorField() const { return color_; }
  QLineEdit* KnotField() const { return knots_; }
  QLineEdit* FindTimeField() const { return find_; }
  QLineEdit* TieTimeField() const { return tie_; }
  QLineEdit* ChangeTimeField() const { return change_; }
  QCheckBox* WeavingSwitch() const { return weavingOn_; }
  QCheckBox* FrameSwitch() const { return frameRun_; }
  QPushButton* BackButton() const { return back_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* ForwardButton() const { return forward_; }
  QLabel* ProgressLabel() const { return progress_; }
  QLabel* NoticeLabel() const { return notice_; }
  // The one line that says the reading goes on without sound; empty while a device plays.
  QLabel* SoundLabel() const { return sound_; }
  QLineEdit* DesignNameField() const { return designName_; }
  QPlainTextEdit* DescriptionField() const { return description_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildLayout();
  void OnWeavingSwitched(bool on);
  void OnStartStop();
  // Fields, swatch, gauge, buttons, read-outs and the canvas frame from the session.
  void Refresh();
  void EnableControls();
  WeavingTimings ReadTimings() const;

  CDemoDoc& doc_;
  std::unique_ptr<StreamMediaBackend> ownMedia_;
  std::unique_ptr<Prompt> laterPrompt_;
  DialogRunner* dialogs_ = nullptr;
  std::unique_ptr<WeavingSession> session_;
  std::unique_ptr<WeavingRunOverlay> overlay_;
  QPointer<CDemoView> view_;
  WeavingLabel *rowLabel_, *colorLabel_;
  QLineEdit *row_, *color_, *knots_, *find_, *tie_, *change_, *designName_;
  QCheckBox *weavingOn_, *frameRun_;
  QPushButton *back_, *start_, *forward_;
  QPlainTextEdit* description_;
  QLabel *progress_, *notice_, *sound_;
};

}  // namespace nilgo
