#include "app/shell/design_window.h"

#include <QCloseEvent>
#include <QSplitter>
#include <algorithm>

#include "app/canvas/demo_view.h"
#include "core/io/autosave.h"

namespace nilgo {

DesignWindow::DesignWindow(std::unique_ptr<CDemoDoc> doc, ShellContext* shell, QWidget* parent)
    : QMdiSubWindow(parent), doc_(std::move(doc)), view_(new CDemoView(doc_.get(), shell)) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The canvas on the left; the design's tool windows (its colour card) dock to its right.
  body_ = new QSplitter(Qt::Horizontal);
  body_->setChildrenCollapsible(false);
  body_->addWidget(view_);
  body_->setStretchFactor(0, 1);
  setWidget(body_);
  doc_->AddObserver(this);
  UpdateTitle();
}

DesignWindow::~DesignWindow() {
  closed_ = true;
  emit Destroying(this);
  doc_->RemoveObserver(this);
  // The canvas and the docked colour card observe the document, so they go first; a design
  // closed normally leaves no automatic-save copy behind.
  delete body_;
  body_ = nullptr;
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

void DesignWindow::AddBoxBeside(QWidget* box, QSize room, bool growTall) {
  const int canvasWidth = widget()->width();
  const int boxWidth = box->sizeHint().width();
  body_->addWidget(box);
  body_->setStretchFactor(body_->indexOf(box), 0);
  int height = this->height();
  if (growTall) {
    const int frameHeight = this->height() - widget()->height();
    height = std::min(room.height(), std::max(height, box->sizeHint().height() + frameHeight));
  }
  resize(std::min(room.width(), width() + boxWidth), height);
  // A window widened past the edge of the area behind the windows moves back into it, so
  // neither the canvas nor the box is left out of sight.
  if (const QWidget* area = parentWidget()) {
    const int left = std::max(0, std::min(x(), area->width() - this->width()));
    const int top = std::max(0, std::min(y(), area->height() - this->height()));
    if (left != x() || top != y()) move(left, top);
  }
  QList<int> sizes = body_->sizes();
  sizes.first() = canvasWidth;
  sizes.last() = boxWidth;
  body_->setSizes(sizes);
}

}  // namespace nilgo
