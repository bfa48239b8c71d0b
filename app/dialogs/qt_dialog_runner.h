/*
 * Declares a DialogRunner whose overrides open real dialogs and hand back plain values, so code
 * written against the interface needs no dialog classes. An empty optional means that the user
 * cancelled. The one member declared here is the help callback, set at construction and used by
 * Help.
 */
#pragma once
// The program's runner of the real dialogs: Qt's message boxes, file, colour, print and page
// set-up dialogs and the program's own modal dialogs.
#include <functional>

#include "app/common/dialog_runner.h"

namespace nilgo {

// The real dialogs. Help opens what showHelp opens (the program's help window).
class QtDialogRunner : public DialogRunner {
 public:
  // With the default argument the runner has no help to open and Help does nothing.
  explicit QtDialogRunner(std::function<void(const QString& topic)> showHelp = {})
      : showHelp_(std::move(showHelp)) {}
  void Message(QWidget* parent, const QString& text) override;
  PromptAnswer Ask(QWidget* parent, const QString& text, PromptButtons buttons) override;
  int Choose(QWidget* parent, const QString& text, const QStringList& answers) override;
  std::optional<TextRecord> TextDialog(QWidget* parent, const TextRecord& initial) override;
  // designHeight only fills the starting "to" value; the returned rows are as typed, neither
  // ordered nor limited to the design.
  std::optional<RowRange> RowRangeDialog(QWidget* parent, int designHeight) override;
  bool PrintDialog(QWidget* parent, QPrinter& printer, int pageCount) override;
  bool PageSetupDialog(QWidget* parent, QPrinter& printer) override;
  void Help(const QString& topic) override;
  std::optional<QString> SaveFileName(QWidget* parent, const QString& title,
                                      const QString& proposed, const QString& filter) override;
  std::optional<QString> PackageDialog(QWidget* parent, const QString& folder,
                                       const QString& information) override;
  std::optional<CheckeredChoice> CheckeredDialog(QWidget* parent, const QString& path,
                                                 int perLine) override;
  // The optional keeps black, whose packed value is 0, distinct from a cancelled dialog.
  std::optional<uint32_t> ColorDialog(QWidget* parent, uint32_t initial) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& title,
                                              const QString& filter) override;
  std::optional<PictureDesign> PictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                   const PictureDesignSetup& setup) override;
  std::optional<int> CleanUpDialog(QWidget* parent, const DesignImage& design,
                                   const WeavingRates& rates) override;

 private:
  // May be empty, so it has to be tested before a call.
  std::function<void(const QString&)> showHelp_;
};

}  // namespace nilgo
