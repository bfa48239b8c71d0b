#pragma once
// A Prompt that records what it was told and answers questions from a script.
#include <deque>
#include <string>
#include <vector>

#include "core/util/prompt.h"

namespace nilgo::testing {

class FakePrompt : public Prompt {
 public:
  std::vector<std::string> shown;
  std::deque<bool> answers;  // answers to questions, in order; false when the script runs out

  void Message(const std::string& text) override { shown.push_back(text); }
  bool AskOkCancel(const std::string& text) override { return Answer(text); }
  bool AskYesNo(const std::string& text) override { return Answer(text); }

 private:
  bool Answer(const std::string& text) {
    shown.push_back(text);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace nilgo::testing
