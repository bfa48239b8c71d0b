#pragma once
// The help window of the shell, opened from dialogs on a topic; the shell sets the handler at
// start-up, and until then help does nothing.
#include <functional>

class QString;

namespace nilgo {

void SetDialogHelpHandler(std::function<void(const QString& topic)> showHelp);
void ShowDialogHelp(const char* topic);

}  // namespace nilgo
