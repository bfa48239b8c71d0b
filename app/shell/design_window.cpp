#include "shell/design_window.h"

#include <QCloseEvent>

#include "canvas/demo_view.h"
#include "io/autosave.h"

namespace nilgo {

DesignWindow::DesignWindow(std::unique_ptr<CDemoDoc> doc, QWidget* parent)
    : QMdiSubWindow(parent), doc_(std::move(doc)), view_(new CDemoView(doc_.get())) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(view_);
  doc_->AddObserver(this);
  UpdateTitle();
}

DesignWindow::~DesignWindow() {
  closed_ = true;
  emit Destroying(this);
  doc_->RemoveObserver(this);
  // The canvas observes the document, so it goes first; a design closed normally leaves no
  // automatic-save copy behind.
  delete view_;
  view_ = nullptr;
  if (!autoRecoverFolder_.empty()) DeleteAutosave(*doc_, autoRecoverFolder_);
}

void DesignWindow::UpdateTitle() {
  QString title = QString::fromStdString(doc_->title);
  if (doc_->IsModified()) title += QStringLiteral(" *");
  if (windowTitle() != title) setWindowTitle(title);
}

void DesignWindow::OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) {
  emit DocumentChanged(change.hint);
}

void DesignWindow::closeEvent(QCloseEvent* event) {
  if (doc_->IsModified() && question_ && !question_(*this)) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  closed_ = event->isAccepted();
}

}  // namespace nilgo
