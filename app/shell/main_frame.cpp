#include "shell/main_frame.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "canvas/demo_view.h"
#include "imaging/codecs/image_types.h"
#include "io/design_files.h"
#include "model/demo_doc.h"
#include "settings/folders.h"
#include "shell/message_prompt.h"

namespace nilgo {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setWindowTitle(QString::fromUtf8(kMainTitle));
  setLayoutDirection(Qt::RightToLeft);
  setCentralWidget(mdi_);
  resize(1100, 760);
  QMenu* file = menuBar()->addMenu(QString::fromUtf8("پرونده"));
  QAction* open = file->addAction(QString::fromUtf8("باز کردن..."));
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, &CMainFrame::OnOpen);
  file->addSeparator();
  QAction* quit = file->addAction(QString::fromUtf8("خروج"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  statusBar()->showMessage(QString());
}

CMainFrame::~CMainFrame() {
  // Views observe their documents, so the windows go before the documents do.
  for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
}

void CMainFrame::OnOpen() {
  QStringList filters;
  for (const FileFilterRow& row : FilterRows(false))
    filters << QStringLiteral("%1 (%2)")
                   .arg(QString::fromUtf8(row.label), QString::fromUtf8(row.pattern).replace(';', ' '));
  const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("باز کردن فایل"),
                                                    QString(), filters.join(";;"));
  if (!path.isEmpty()) OpenDesign(path);
}

bool CMainFrame::OpenDesign(const QString& path) {
  MessagePrompt prompt(this);
  OpenContext context;
  context.prompt = &prompt;
  context.dataFolder = DataFolder();
  OpenResult result = OpenDesignFile(path.toStdString(), context);
  if (!result.ok) return false;
  for (auto& doc : result.docs) {
    auto* view = new CDemoView(doc.get());
    QMdiSubWindow* sub = mdi_->addSubWindow(view);
    sub->setWindowTitle(QString::fromStdString(doc->title));
    sub->showMaximized();
    docs_.push_back(std::move(doc));
  }
  statusBar()->showMessage(QString::fromStdString(result.statusText));
  return true;
}

}  // namespace nilgo
