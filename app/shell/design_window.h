#pragma once
// The window of one open design: it owns the document and shows it in its canvas. Closing a
// design with unsaved changes asks whether to save it first.
#include <QMdiSubWindow>
#include <functional>
#include <memory>

#include "core/model/demo_doc.h"

class QSplitter;

namespace nilgo {

class ShellContext;

class CDemoView;

class DesignWindow : public QMdiSubWindow, public DocumentObserver {
  Q_OBJECT
 public:
  // Asked when a modified design is closed; true when it may close (saved or not wanted).
  using SaveQuestion = std::function<bool(DesignWindow&)>;

  // The canvas takes its tools from shell (see CDemoView).
  DesignWindow(std::unique_ptr<CDemoDoc> doc, ShellContext* shell, QWidget* parent = nullptr);
  ~DesignWindow() override;

  CDemoDoc& Document() const { return *doc_; }
  CDemoView* View() const { return view_; }
  // The canvas and the tool windows docked beside it.
  QSplitter* Body() const { return body_; }
  // Docks box beside the canvas: the window widens by the box (and, with growTall, grows tall
  // enough for it) as far as room allows, and the canvas keeps its width; a window widened past
  // the edge of the area behind the windows moves back into it.
  void AddBoxBeside(QWidget* box, QSize room, bool growTall);
  void SetSaveQuestion(SaveQuestion question) { question_ = std::move(question); }
  void SetAutoRecoverFolder(std::string folder) { autoRecoverFolder_ = std::move(folder); }
  // True once the window has accepted to close (it is deleted soon after).
  bool IsClosed() const { return closed_; }
  // The title bar follows the document's title and modified mark.
  void UpdateTitle();

  void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) override;

 signals:
  // The design changed; hint as the document gave it.
  void DocumentChanged(int hint);
  // The window is being destroyed; its document is about to go.
  void Destroying(DesignWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<CDemoDoc> doc_;
  CDemoView* view_;
  QSplitter* body_;
  SaveQuestion question_;
  std::string autoRecoverFolder_;
  bool closed_ = false;
};

}  // namespace nilgo
