#pragma once
// How core operations talk to the user: messages and questions with the system's own texts.
// The program shows them in message boxes; tests answer from a script.
#include <string>
#include <vector>

namespace nilgo {

enum class PromptAnswer { kYes, kNo, kCancel };  // kYes also stands for OK
enum class PromptButtons { kOkCancel, kYesNo, kYesNoCancel };

class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual void Message(const std::string& text) = 0;
  // OK / Cancel; true for OK.
  virtual bool AskOkCancel(const std::string& text) = 0;
  // Yes / No; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // Yes / No / Cancel, as before closing a design with unsaved changes. A prompt that cannot
  // ask takes Cancel, the answer that loses nothing.
  virtual PromptAnswer AskYesNoCancel(const std::string&) { return PromptAnswer::kCancel; }
  // One of several answers, each on a button of its own, the last one the answer that changes
  // nothing (it is also what closing the question gives). Returns the index of the answer
  // chosen. A prompt that cannot ask takes the last.
  virtual int AskChoice(const std::string&, const std::vector<std::string>& answers) {
    return int(answers.size()) - 1;
  }
};

// A prompt that says nothing and takes the safe answer (Cancel, No): for headless use.
class SilentPrompt : public Prompt {
 public:
  void Message(const std::string&) override {}
  bool AskOkCancel(const std::string&) override { return false; }
  bool AskYesNo(const std::string&) override { return false; }
};

}  // namespace nilgo
