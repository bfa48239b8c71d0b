#pragma once
// The program's help: the pages of the help folder shown in one window, opened at a topic
// ("intro.htm", "resizewindow.htm", ...). Links between the pages work inside the window.
#include <QDialog>

class QTextBrowser;

namespace nilgo {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);
  // Shows the topic's page and brings the window up; false when the page does not exist.
  bool ShowTopic(const QString& topic);
  QString CurrentTopic() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  QString folder_;
  QTextBrowser* browser_;
};

}  // namespace nilgo
