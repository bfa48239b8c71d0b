/*
 * Shows help pages from one folder in a text browser with back, forward and home buttons.
 * ShowTopic is the way in, also for the home button; after that the browser follows links and
 * keeps the history that drives the two arrows.
 */
#include "app/shell/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/common/shell_texts.h"

namespace nilgo {

namespace {
// The button that goes back to the first page of the help.
constexpr char kHomeText[] = "فهرست";
}  // namespace

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QDialog(parent), folder_(helpFolder), browser_(new QTextBrowser(this)) {
  setWindowTitle(QString::fromUtf8(kHelpMenu).remove(QLatin1Char('&')) + QStringLiteral(" - ") +
                 QString::fromUtf8(kShortAppName));
  setLayoutDirection(Qt::RightToLeft);
  // Relative links and pictures in a page are looked up in this folder; links to the outside go to
  // the desktop's own browser.
  browser_->setSearchPaths({folder_});
  browser_->setOpenExternalLinks(true);
  auto* back = new QToolButton(this);
  back->setArrowType(Qt::RightArrow);  // back points to the right in a right-to-left window
  auto* forward = new QToolButton(this);
  forward->setArrowType(Qt::LeftArrow);
  auto* home = new QToolButton(this);
  home->setText(QString::fromUtf8(kHomeText));
  connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(home, &QToolButton::clicked, this, [this] { ShowTopic(QString::fromUtf8(kIntroTopic)); });
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  // The history signals report changes only, so both arrows must start disabled by hand.
  back->setEnabled(false);
  forward->setEnabled(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addWidget(home);
  bar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_, 1);
  resize(640, 520);
}

// The page is checked first, so a missing one leaves the window and its current page as they were.
bool HelpWindow::ShowTopic(const QString& topic) {
  const QString page = folder_ + QLatin1Char('/') + topic;
  if (!QFileInfo::exists(page)) return false;
  browser_->setSource(QUrl::fromLocalFile(page));
  show();
  raise();
  activateWindow();
  return true;
}

// Just the file name, without folder or anchor; empty before a page has been loaded.
QString HelpWindow::CurrentTopic() const {
  return QFileInfo(browser_->source().toLocalFile()).fileName();
}

}  // namespace nilgo
