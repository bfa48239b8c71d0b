/*
 * Turns outside pictures and SVG bytes into designs or images, reporting failure as a null result.
 */
#include "app/edit/qimage_convert.h"

#include <QPainter>
#include <QSvgRenderer>

namespace nilgo {

std::unique_ptr<DesignImage> NewDesignFromPicture(const QImage& picture) {
  auto image = std::make_unique<DesignImage>();
  if (!QImageToDesign(picture, Transparency::kWhite, *image)) return nullptr;
  return image;
}

QImage RenderDrawing(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) return {};
  QImage canvas(size, QImage::Format_RGB32);
  // A new QImage holds uninitialized pixels, so parts the drawing leaves untouched need this fill.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  renderer.render(&painter);
  painter.end();
  return canvas;
}

}  // namespace nilgo
