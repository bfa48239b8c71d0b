#pragma once
// Every modal dialog and question a window asks goes through one DialogRunner: the program runs
// the real dialogs (QtDialogRunner), tests answer from a script (tests/app/scripted_dialogs.h).
// A window is handed the runner by whoever opens it; nothing looks one up.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/dialogs/picture_design_dialog.h"
#include "core/imaging/design_image.h"
#include "core/imaging/text_record.h"
#include "core/util/prompt.h"

class QEvent;
class QPrinter;
class QWidget;

namespace nilgo {

// True for the F1 shortcut event a tool window takes for itself: the program's F1 is a window
// shortcut, and claiming it lets the key reach the window's own help while the focus is inside.
// The caller returns true from event() when this accepts.
bool ClaimHelpKey(QEvent* event);

// What the checkered-rows dialog was given: the output file and the knots per line as typed.
struct CheckeredChoice {
  QString path;
  QString perLine;
};

// The rows a row-range question chose, 1-based and inclusive.
struct RowRange {
  int from = 1, to = 1;
};

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Messages and questions with the system's texts, as given.
  virtual void Message(QWidget* parent, const QString& text) = 0;
  virtual PromptAnswer Ask(QWidget* parent, const QString& text, PromptButtons buttons) = 0;
  // A question with a button per answer, the last one the answer that changes nothing (also
  // taken when the question is closed); the index of the answer chosen.
  virtual int Choose(QWidget* parent, const QString& text, const QStringList& answers) = 0;
  // The text tool's dialog, from the record it starts with; nothing when cancelled.
  virtual std::optional<TextRecord> TextDialog(QWidget* parent, const TextRecord& initial) = 0;
  // The rows of a design designHeight rows high; nothing when cancelled.
  virtual std::optional<RowRange> RowRangeDialog(QWidget* parent, int designHeight) = 0;
  // The platform's print dialog over printer for a job of pageCount pages; false when
  // cancelled.
  virtual bool PrintDialog(QWidget* parent, QPrinter& printer, int pageCount) = 0;
  // The page set-up dialog over printer's page layout; false when cancelled.
  virtual bool PageSetupDialog(QWidget* parent, QPrinter& printer) = 0;
  // The help window at a topic page ("045.htm").
  virtual void Help(const QString& topic) = 0;
  // The platform's save dialog titled title, proposing proposed, asking before it replaces a
  // file; nothing when cancelled.
  virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& title,
                                              const QString& proposed, const QString& filter) = 0;
  // "ثبت فایل صوتی": the folder the package goes to, starting at folder, with the design's
  // information text; nothing on "لغو".
  virtual std::optional<QString> PackageDialog(QWidget* parent, const QString& folder,
                                               const QString& information) = 0;
  // The checkered-rows dialog starting at path and perLine; nothing on "Cancel".
  virtual std::optional<CheckeredChoice> CheckeredDialog(QWidget* parent, const QString& path,
                                                         int perLine) = 0;
  // The platform's colour chooser from initial (0x00BBGGRR); nothing when cancelled. A runner
  // without one never changes a colour.
  virtual std::optional<uint32_t> ColorDialog(QWidget* parent, uint32_t initial) {
    (void)parent;
    (void)initial;
    return std::nullopt;
  }
  // The platform's open dialog titled title, offering the files of filter; nothing when
  // cancelled.
  virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& title,
                                              const QString& filter) = 0;
  // The design a true-colour picture becomes ("تبدیل عکس به نقشه"), offering the cards of
  // setup; nothing when cancelled. The caller's chooser of a card file asks OpenFileName.
  virtual std::optional<PictureDesign> PictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                           const PictureDesignSetup& setup) = 0;
  // The K of "پاکسازی برای دار…" for design, showing its figures at rates before and after;
  // nothing when cancelled.
  virtual std::optional<int> CleanUpDialog(QWidget* parent, const DesignImage& design,
                                           const WeavingRates& rates) = 0;
};

// The real dialogs. Help opens what showHelp opens (the program's help window).
class QtDialogRunner : public DialogRunner {
 public:
  explicit QtDialogRunner(std::function<void(const QString& topic)> showHelp = {})
      : showHelp_(std::move(showHelp)) {}
  void Message(QWidget* parent, const QString& text) override;
  PromptAnswer Ask(QWidget* parent, const QString& text, PromptButtons buttons) override;
  int Choose(QWidget* parent, const QString& text, const QStringList& answers) override;
  std::optional<TextRecord> TextDialog(QWidget* parent, const TextRecord& initial) override;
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
  std::optional<uint32_t> ColorDialog(QWidget* parent, uint32_t initial) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& title,
                                              const QString& filter) override;
  std::optional<PictureDesign> PictureDesignDialog(QWidget* parent, const DesignImage& picture,
                                                   const PictureDesignSetup& setup) override;
  std::optional<int> CleanUpDialog(QWidget* parent, const DesignImage& design,
                                   const WeavingRates& rates) override;

 private:
  std::function<void(const QString&)> showHelp_;
};

}  // namespace nilgo
