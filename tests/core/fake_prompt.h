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
  // Answers to questions of several answers, by index; the last answer when none is left.
  std::deque<int> choices;

  void Message(const std::string& text) override { shown.push_back(text); }
  bool AskOkCancel(const std::string& text) override { return Answer(text); }
  bool AskYesNo(const std::string& text) override { return Answer(text); }
  int AskChoice(const std::string& text, const std::vector<std::string>& offered) override {
    shown.push_back(text);
    if (choices.empty()) return int(offered.size()) - 1;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
  }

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
