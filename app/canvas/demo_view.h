#pragma once
// The canvas of one design: knots drawn as cells of zoom × zoom screen pixels, the top row of
// the carpet at the top of the window. Only the exposed area is converted, one knot look-up
// per screen pixel.
#include <QAbstractScrollArea>

#include "model/demo_doc.h"

namespace nilgo {

class CDemoView : public QAbstractScrollArea, public DocumentObserver {
  Q_OBJECT
 public:
  explicit CDemoView(CDemoDoc* doc, QWidget* parent = nullptr);
  ~CDemoView() override;

  CDemoDoc* Document() const { return doc_; }
  double Zoom() const { return doc_->zoom; }
  void SetZoom(double zoom);
  // Knot under a point of the viewport; false outside the design.
  bool KnotAt(QPoint viewportPos, int* x, int* y) const;

  void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Refit();
  QSize ContentSize() const;

  CDemoDoc* doc_;
};

}  // namespace nilgo
