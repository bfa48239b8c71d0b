#pragma once
// The machine weaving box of one design (`CDlgAutoWeaving`): the weavers, knots per weaver, row
// and knot fields, the switch "در حال بافت", the button "پالس" and the list of what each weaver
// ties next. While weaving, a 10 ms timer polls the exchange file for the controller's pulse
// and the core steps and publishes; the canvas frames the row and marks every weaver's knot.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/model/demo_doc.h"
#include "core/weaving/machine_box.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nilgo {

class CDemoView;
class DialogRunner;
class MachineBoxOverlay;

class CDlgAutoWeaving : public QWidget {
  Q_OBJECT
 public:
  // exchangePath: the controller's file ("tmpdata.ini" in the data folder).
  CDlgAutoWeaving(CDemoDoc& doc, QString exchangePath, QWidget* parent = nullptr);
  ~CDlgAutoWeaving() override;
  // Who shows the field check's message and answers F1.
  void SetDialogs(DialogRunner* dialogs) { dialogs_ = dialogs; }
  // The canvas that frames the row and marks the weavers' knots.
  void SetView(CDemoView* view);

  const MachineBoxState& State() const { return state_; }
  const std::vector<WeaverKnot>& Lines() const { return lines_; }
  QCheckBox* WeavingSwitch() const { return weavingOn_; }
  QLineEdit* WeaversField() const { return weavers_; }
  QLineEdit* KnotsPerWeaverField() const { return perWeaver_; }
  QLineEdit* RowField() const { return row_; }
  QLineEdit* KnotField() const { return knot_; }
  QPushButton* PulseButton() const { return pulse_; }
  QTableWidget* List() const { return list_; }
  QTimer& PollTimer() { return poll_; }
  // One poll of the exchange file, as the timer does it.
  void Poll();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnWeavingSwitched(bool on);
  void SetWeaving(bool on);
  void Pulse();
  // Fields and list from the state after a step; the design's views redrawn.
  void ShowStep();
  void Redraw();

  CDemoDoc& doc_;
  QString exchangePath_;
  MachineBoxState state_;
  std::vector<WeaverKnot> lines_;
  QTimer poll_;
  QCheckBox* weavingOn_;
  QLineEdit* weavers_;
  QLineEdit* perWeaver_;
  QLineEdit* row_;
  QLineEdit* knot_;
  QPushButton* pulse_;
  QTableWidget* list_;
  DialogRunner* dialogs_ = nullptr;
  QPointer<CDemoView> view_;
  std::unique_ptr<MachineBoxOverlay> overlay_;
};

}  // namespace nilgo
