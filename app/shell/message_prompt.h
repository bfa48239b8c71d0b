#pragma once
// The core's messages and questions asked over a window through the dialog runner, texts as
// the core gives them, so they are answered where every other dialog is.
#include <QWidget>

#include "app/dialogs/dialog_runner.h"
#include "core/util/prompt.h"

namespace nilgo {

class MessagePrompt : public Prompt {
 public:
  MessagePrompt(DialogRunner& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
  void Message(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  PromptAnswer AskYesNoCancel(const std::string& text) override;
  int AskChoice(const std::string& text, const std::vector<std::string>& answers) override;

 private:
  DialogRunner& dialogs_;
  QWidget* parent_;
};

}  // namespace nilgo
