#pragma once
// The range dialog of the coded map: four number boxes and the carpet's information over the
// core's CDlgCodingSetting, which holds the values, their bounds and the refusals.
#include <QDialog>

#include "core/print/coded_map_range_dialog.h"

class QLineEdit;
class QPlainTextEdit;

namespace nilgo {

class DialogRunner;
class Prompt;

class CDlgCodingSettingWindow : public QDialog {
  Q_OBJECT
 public:
  // prompt tells a value out of its bounds and F1 asks dialogs for the help page; both must
  // outlive the dialog.
  CDlgCodingSettingWindow(const CDemoDoc& doc, Prompt& prompt, DialogRunner& dialogs,
                    QWidget* parent = nullptr);

  CDlgCodingSetting& Model() { return model_; }
  CodedMapRange Range() const { return model_.Range(); }
  QLineEdit* FromRowEdit() const { return fromRow_; }
  QLineEdit* ToRowEdit() const { return toRow_; }
  QLineEdit* FromKnotEdit() const { return fromKnot_; }
  QLineEdit* ToKnotEdit() const { return toKnot_; }

  // Confirms only when the core finds every field within its bounds; otherwise the message
  // has been shown and the dialog stays open.
  void accept() override;

 private:
  CDlgCodingSetting model_;
  Prompt& prompt_;
  QLineEdit* fromRow_;
  QLineEdit* toRow_;
  QLineEdit* fromKnot_;
  QLineEdit* toKnot_;
  QPlainTextEdit* information_;
};

}  // namespace nilgo
