#pragma once
// The core's messages and questions as message boxes over a window, texts as the core gives
// them.
#include <QWidget>

#include "util/prompt.h"

namespace nilgo {

class MessagePrompt : public Prompt {
 public:
  explicit MessagePrompt(QWidget* parent) : parent_(parent) {}
  void Message(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace nilgo
