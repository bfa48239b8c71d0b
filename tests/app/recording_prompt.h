#pragma once
// A Prompt for window tests: it keeps every message and says yes to every question, so a test
// checks what the user was told without scripting each answer.
#include <string>
#include <vector>

#include "core/util/prompt.h"

namespace nilgo::testing {

class RecordingPrompt : public Prompt {
 public:
  void Message(const std::string& text) override { messages.push_back(text); }
  bool AskOkCancel(const std::string&) override { return true; }
  bool AskYesNo(const std::string&) override { return true; }
  std::vector<std::string> messages;
};

}  // namespace nilgo::testing
