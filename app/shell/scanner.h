#pragma once
// The scanner service: the devices the scanner library (SANE) finds, the one chosen as the
// input source, and one page acquired from it. Built without the library, there are no devices
// and the scanner commands do nothing.
#include <QImage>
#include <QString>
#include <QStringList>

namespace nilgo {

class Scanner {
 public:
  Scanner() = default;
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Whether the program was built with the scanner library.
  static bool ServiceBuiltIn();
  // Device names with their descriptions; empty when none answers.
  QStringList Devices(QStringList* descriptions = nullptr);
  void SelectDevice(const QString& name) { device_ = name; }
  const QString& SelectedDevice() const { return device_; }
  // One page from the chosen device (the first one when none is chosen); a null image and the
  // reason when it fails.
  QImage Acquire(QString* error);

 private:
  bool Init();

  QString device_;
  bool initialised_ = false;
};

}  // namespace nilgo
