#pragma once
// The dialog runner of the tests: every dialog a window asks for is answered from a script, in
// order, and recorded; a dialog asked with no answer scripted for it is cancelled. One fake for
// every dialog, so a test scripts a save question, the text dialog or the print dialog alike.
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <variant>

#include "app/dialogs/dialog_runner.h"

namespace nilgo::testing {

class ScriptedDialogs : public DialogRunner {
 public:
  // The print dialog's answer sets the printer up (say, to a PDF file) and says whether to
  // print.
  using PrintAnswer = std::function<bool(QPrinter&)>;
  using TextAnswer = std::function<std::optional<TextRecord>(const TextRecord&)>;
  // The page set-up dialog's answer changes the printer's page layout and says whether to
  // confirm.
  struct PageSetupAnswer {
    std::function<bool(QPrinter&)> answer;
  };
  // The answer of a file or folder dialog (the save dialog, "ثبت فایل صوتی"): the chosen path,
  // or nothing for cancel.
  struct PathAnswer {
    std::optional<QString> path;
  };
  // The picture-to-design dialog's answer makes the design from the picture and the setup it
  // was offered (its cards, its rates), or cancels.
  using PictureDesignAnswer =
      std::function<std::optional<PictureDesign>(const DesignImage&, const PictureDesignSetup&)>;
  // The clean-up question's K, or nothing for cancel.
  struct CleanUpAnswer {
    std::optional<int> minRun;
  };
  // The answer of a question of several answers, by its index.
  struct ChoiceAnswer {
    int index;
  };
  using Answer = std::variant<PromptAnswer, TextAnswer, std::optional<RowRange>, PrintAnswer,
                              PageSetupAnswer, PictureDesignAnswer, PathAnswer,
                              std::optional<CheckeredChoice>, CleanUpAnswer, ChoiceAnswer>;

  std::deque<Answer> script;
  // What was asked, in order: message and question texts, "text dialog", "row range",
  // "print dialog", "page setup", "picture to design", "clean-up", "open file <title>",
  // "help <topic>",
  // "save file <title> <proposed>", "package <folder>" and "checkered <path> <perLine>".
  QStringList asked;

  void Message(QWidget*, const QString& text) override { asked << text; }
  PromptAnswer Ask(QWidget*, const QString& text, PromptButtons) override {
    asked << text;
    return Next<PromptAnswer>().value_or(PromptAnswer::kCancel);
  }
  // Recorded as the text; with no answer scripted, the last answer (the one that changes
  // nothing), as closing the question gives.
  int Choose(QWidget*, const QString& text, const QStringList& answers) override {
    asked << text;
    const std::optional<ChoiceAnswer> answer = Next<ChoiceAnswer>();
    return answer ? answer->index : int(answers.size()) - 1;
  }
  std::optional<TextRecord> TextDialog(QWidget*, const TextRecord& initial) override {
    asked << QStringLiteral("text dialog");
    const std::optional<TextAnswer> answer = Next<TextAnswer>();
    return answer ? (*answer)(initial) : std::nullopt;
  }
  std::optional<RowRange> RowRangeDialog(QWidget*, int) override {
    asked << QStringLiteral("row range");
    return Next<std::optional<RowRange>>().value_or(std::nullopt);
  }
  bool PrintDialog(QWidget*, QPrinter& printer, int) override {
    asked << QStringLiteral("print dialog");
    const std::optional<PrintAnswer> answer = Next<PrintAnswer>();
    return answer && (*answer)(printer);
  }
  bool PageSetupDialog(QWidget*, QPrinter& printer) override {
    asked << QStringLiteral("page setup");
    const std::optional<PageSetupAnswer> answer = Next<PageSetupAnswer>();
    return answer && answer->answer && answer->answer(printer);
  }
  void Help(const QString& topic) override { asked << QStringLiteral("help ") + topic; }
  // The colour chooser takes the colours of its own script in order; cancelled when none is
  // left.
  std::deque<uint32_t> colors;
  std::optional<uint32_t> ColorDialog(QWidget*, uint32_t) override {
    asked << QStringLiteral("colour chooser");
    if (colors.empty()) return std::nullopt;
    const uint32_t color = colors.front();
    colors.pop_front();
    return color;
  }
  std::optional<PictureDesign> PictureDesignDialog(QWidget*, const DesignImage& picture,
                                                   const PictureDesignSetup& setup) override {
    asked << QStringLiteral("picture to design");
    const std::optional<PictureDesignAnswer> answer = Next<PictureDesignAnswer>();
    return answer ? (*answer)(picture, setup) : std::nullopt;
  }
  std::optional<int> CleanUpDialog(QWidget*, const DesignImage&, const WeavingRates&) override {
    asked << QStringLiteral("clean-up");
    const std::optional<CleanUpAnswer> answer = Next<CleanUpAnswer>();
    return answer ? answer->minRun : std::nullopt;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString& title, const QString&) override {
    asked << QStringLiteral("open file ") + title;
    const std::optional<PathAnswer> answer = Next<PathAnswer>();
    return answer ? answer->path : std::nullopt;
  }
  std::optional<QString> SaveFileName(QWidget*, const QString& title, const QString& proposed,
                                      const QString&) override {
    asked << QStringLiteral("save file ") + title + QLatin1Char(' ') + proposed;
    const std::optional<PathAnswer> answer = Next<PathAnswer>();
    return answer ? answer->path : std::nullopt;
  }
  std::optional<QString> PackageDialog(QWidget*, const QString& folder, const QString&) override {
    asked << QStringLiteral("package ") + folder;
    const std::optional<PathAnswer> answer = Next<PathAnswer>();
    return answer ? answer->path : std::nullopt;
  }
  std::optional<CheckeredChoice> CheckeredDialog(QWidget*, const QString& path,
                                                 int perLine) override {
    asked << QStringLiteral("checkered ") + path + QLatin1Char(' ') + QString::number(perLine);
    return Next<std::optional<CheckeredChoice>>().value_or(std::nullopt);
  }

 private:
  // The next scripted answer when it is of the kind asked for; a script out of step is left
  // as it is, so the test sees both the cancelled dialog and the unused answer.
  template <typename T>
  std::optional<T> Next() {
    if (script.empty() || !std::holds_alternative<T>(script.front())) return std::nullopt;
    T answer = std::get<T>(std::move(script.front()));
    script.pop_front();
    return answer;
  }
};

}  // namespace nilgo::testing
