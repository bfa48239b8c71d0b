/*
 * Passes the core's messages and questions to the dialog runner, turning their UTF-8 texts into
 * QString and giving the same parent window each time. The two-way questions reduce the runner's
 * answer to a bool; the others hand its result back unchanged.
 */
#include "app/shell/message_prompt.h"

namespace nilgo {

void MessagePrompt::Message(const std::string& text) {
  dialogs_.Message(parent_, QString::fromStdString(text));
}

// OK arrives as kYes, as Yes does in AskYesNo; any other answer gives false.
bool MessagePrompt::AskOkCancel(const std::string& text) {
  return dialogs_.Ask(parent_, QString::fromStdString(text), PromptButtons::kOkCancel) ==
         PromptAnswer::kYes;
}

bool MessagePrompt::AskYesNo(const std::string& text) {
  return dialogs_.Ask(parent_, QString::fromStdString(text), PromptButtons::kYesNo) ==
         PromptAnswer::kYes;
}

PromptAnswer MessagePrompt::AskYesNoCancel(const std::string& text) {
  return dialogs_.Ask(parent_, QString::fromStdString(text), PromptButtons::kYesNoCancel);
}

int MessagePrompt::AskChoice(const std::string& text, const std::vector<std::string>& answers) {
  QStringList labels;
  for (const std::string& answer : answers) labels << QString::fromStdString(answer);
  return dialogs_.Choose(parent_, QString::fromStdString(text), labels);
}

}  // namespace nilgo
