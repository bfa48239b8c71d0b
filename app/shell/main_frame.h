#pragma once
// The main window: the multi-document area that holds one canvas per open design.
#include <QMainWindow>
#include <memory>
#include <vector>

class QMdiArea;

namespace nilgo {

class CDemoDoc;

inline constexpr char kMainTitle[] = "نرم افزار طراحی فرش نیلگو";

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Opens a design file into a new design window; shows the reason when it cannot.
  bool OpenDesign(const QString& path);
  QMdiArea* MdiArea() const { return mdi_; }

 private:
  void OnOpen();

  QMdiArea* mdi_;
  std::vector<std::unique_ptr<CDemoDoc>> docs_;
};

}  // namespace nilgo
