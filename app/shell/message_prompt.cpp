#include "shell/message_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace nilgo {

namespace {

QString Title() { return QApplication::applicationDisplayName(); }

}  // namespace

void MessagePrompt::Message(const std::string& text) {
  QMessageBox::information(parent_, Title(), QString::fromStdString(text));
}

bool MessagePrompt::AskOkCancel(const std::string& text) {
  return QMessageBox::question(parent_, Title(), QString::fromStdString(text),
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MessagePrompt::AskYesNo(const std::string& text) {
  return QMessageBox::question(parent_, Title(), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace nilgo
