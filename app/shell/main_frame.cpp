#include "shell/main_frame.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include "canvas/demo_view.h"
#include "imaging/codecs/codec_registry.h"
#include "imaging/codecs/image_types.h"
#include "model/demo_doc.h"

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
  const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("باز کردن فایل"));
  if (!path.isEmpty()) OpenDesign(path);
}

bool CMainFrame::OpenDesign(const QString& path) {
  const std::string file = path.toStdString();
  const int type = TypeFromExtension(ExtensionOf(file));
  if (type == kTypeNone) return false;
  std::vector<DesignImage> frames;
  std::string error;
  if (!LoadImageFile(file, type, frames, error) || frames.empty()) {
    QMessageBox::warning(this, QString::fromUtf8(kMainTitle), QString::fromStdString(error));
    return false;
  }
  auto doc = std::make_unique<CDemoDoc>();
  doc->path = file;
  doc->title = QFileInfo(path).fileName().toStdString();
  doc->SetBackground(std::make_unique<DesignImage>(std::move(frames.front())));
  auto* view = new CDemoView(doc.get());
  QMdiSubWindow* sub = mdi_->addSubWindow(view);
  sub->setWindowTitle(QString::fromStdString(doc->title));
  sub->resize(800, 600);
  sub->show();
  const DesignImage* image = doc->Background();
  statusBar()->showMessage(QStringLiteral("(%1x%2x%3)")
                               .arg(image->GetWidth())
                               .arg(image->GetHeight())
                               .arg(image->GetBpp()));
  docs_.push_back(std::move(doc));
  return true;
}

}  // namespace nilgo
