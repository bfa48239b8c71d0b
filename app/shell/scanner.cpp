/*
 * Finds scanners and fetches one page through SANE, or, when built without that library, offers
 * the same methods with empty results. Init starts the library on first need, and the destructor
 * shuts it down only if that succeeded. Acquire opens a device, reads the whole page into memory
 * and converts it to a QImage, closing the device before it returns.
 */
#include "app/shell/scanner.h"

#ifdef NILGO_HAVE_SANE
#include <sane/sane.h>
#endif

#include <vector>

namespace nilgo {

#ifdef NILGO_HAVE_SANE

bool Scanner::ServiceBuiltIn() { return true; }

Scanner::~Scanner() {
  if (initialised_) sane_exit();
}

bool Scanner::Init() {
  if (initialised_) return true;
  SANE_Int version = 0;
  // A failed start leaves the flag false, so the next call tries again.
  initialised_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  return initialised_;
}

QStringList Scanner::Devices(QStringList* descriptions) {
  QStringList names;
  if (!Init()) return names;
  const SANE_Device** list = nullptr;
  // SANE_TRUE asks for devices attached to this machine only, leaving out network scanners. The
  // returned list ends with a null pointer, and its strings belong to the library, so they are
  // copied.
  if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return names;
  for (int i = 0; list[i]; ++i) {
    names << QString::fromLocal8Bit(list[i]->name);
    if (descriptions)
      *descriptions << QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(list[i]->vendor),
                                                   QString::fromLocal8Bit(list[i]->model));
  }
  return names;
}

QImage Scanner::Acquire(QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QImage();
  };
  QString name = device_;
  if (name.isEmpty()) {
    const QStringList devices = Devices();
    if (devices.isEmpty()) return fail(QStringLiteral("no scanner"));
    name = devices.front();
  }
  if (!Init()) return fail(QStringLiteral("no scanner service"));
  SANE_Handle handle = nullptr;
  SANE_Status status = sane_open(name.toLocal8Bit().constData(), &handle);
  if (status != SANE_STATUS_GOOD) return fail(QString::fromLocal8Bit(sane_strstatus(status)));
  QImage picture;
  status = sane_start(handle);
  SANE_Parameters p{};
  // SANE guarantees exact parameters only once the scan has started, hence the order.
  if (status == SANE_STATUS_GOOD) status = sane_get_parameters(handle, &p);
  // Only 8-bit gray and single-pass RGB are taken; 1-bit, 16-bit and separate colour frames are
  // refused.
  const bool usable = status == SANE_STATUS_GOOD && p.depth == 8 &&
                      (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB);
  if (usable) {
    std::vector<unsigned char> bytes;
    unsigned char buffer[32768];
    SANE_Int got = 0;
    // SANE_STATUS_EOF is the normal end of the page, and any other status that ends the loop is an
    // error.
    while ((status = sane_read(handle, buffer, sizeof buffer, &got)) == SANE_STATUS_GOOD)
      bytes.insert(bytes.end(), buffer, buffer + got);
    // The height comes from the bytes received, because a device may not know it in advance. With
    // 2550 bytes a line, 25600 bytes make 10 lines and the 100 left over are dropped.
    const int lines = p.bytes_per_line > 0 ? int(bytes.size() / size_t(p.bytes_per_line)) : 0;
    if (status == SANE_STATUS_EOF && lines > 0) {
      const bool gray = p.format == SANE_FRAME_GRAY;
      picture = QImage(p.pixels_per_line, lines,
                       gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
      // Copied line by line, because the scanner's lines and QImage's may be padded to different
      // lengths.
      for (int y = 0; y < lines; ++y)
        std::copy_n(bytes.data() + size_t(y) * p.bytes_per_line,
                    size_t(p.pixels_per_line) * (gray ? 1 : 3), picture.scanLine(y));
    }
  }
  // From sane_open on, every path reaches these two calls, so an early return must not be put in
  // between.
  sane_cancel(handle);
  sane_close(handle);
  if (picture.isNull())
    return fail(usable ? QString::fromLocal8Bit(sane_strstatus(status))
                       : QStringLiteral("unsupported scan format"));
  return picture;
}

#else

bool Scanner::ServiceBuiltIn() { return false; }
Scanner::~Scanner() = default;
bool Scanner::Init() { return false; }
QStringList Scanner::Devices(QStringList*) { return {}; }
QImage Scanner::Acquire(QString* error) {
  if (error) *error = QStringLiteral("no scanner service");
  return {};
}

#endif

}  // namespace nilgo
