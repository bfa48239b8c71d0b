#pragma once
// The main window: the design windows over the logo background, the menus, the tool bars and
// option bars, the four docking windows that follow the active design, and the status bar with
// its knot read-out. Every command is a QAction whose enabled and checked states come from one
// availability function per command, evaluated against the active design.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/shell_texts.h"
#include "core/imaging/text_record.h"
#include "core/model/demo_doc.h"
#include "core/photo/weaving_figures.h"
#include "core/weaving/weaving_session.h"

class QActionGroup;
class QDockWidget;
class QMdiSubWindow;
class QMenu;
class QMimeData;

namespace nilgo {

class ProgramServices;
class CDemoView;
class CLogoMdi;
class ColorBox;
class DesignActions;
class DesignWindow;
class HistogramPane;
class LayerManager;
class OptionBars;
class RecentFiles;
class Scanner;
class ShellContext;
class CDlgGradient;
class DeviceSender;
class StatusPanes;
class WeavingFiguresPane;

// "ارقام بافنده": shows and hides the active design's weaver's figures pane.
inline constexpr int kCmdWeavingFigures = 33520;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(ProgramServices& app, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // --- designs ---------------------------------------------------------------------------
  // Opens a design file into a new design window (one more per further frame the user asks
  // for); shows the reason when it cannot. Returns the windows made, the opened design first.
  QList<DesignWindow*> OpenDesign(const QString& path, bool addToRecent = true);
  // Shows doc in a new design window and makes it the active one.
  DesignWindow* AddDesign(std::unique_ptr<CDemoDoc> doc);
  QList<DesignWindow*> DesignWindows() const;
  DesignWindow* ActiveDesignWindow() const;
  CDemoDoc* ActiveDocument() const;
  CDemoView* ActiveView() const;
  // Gives the keyboard to the active design's canvas, where the tool keys and zoom keys act.
  void FocusDesign();
  // Saves doc: to its own file, or through the save dialog when it has none (asName) or when
  // its type cannot be saved. replace false keeps its name (a copy).
  bool SaveDocument(CDemoDoc& doc, bool asName, bool replace = true);
  // Closes every design, asking about unsaved changes; false when the user kept one open.
  bool CloseAllDesigns();
  // The asking of a design window that closes with unsaved changes.
  bool AskToSave(DesignWindow& window);

  // --- commands ---------------------------------------------------------------------------
  QAction* Action(int id) const { return actions_.value(id); }
  // Recomputes every command's enabled and checked state from the active design.
  void UpdateCommands();
  bool IsCommandEnabled(int id);
  // The tool switch of the menus and bars; the text tool first asks for its text.
  void SelectTool(int tool);

  // --- parts of the window, for the shell and its tests -------------------------------------
  ShellContext* Context() const { return context_; }
  CLogoMdi* MdiArea() const { return mdi_; }
  StatusPanes* Status() const { return status_; }
  OptionBars* Options() const { return options_; }
  LayerManager* Layers() const { return layers_; }
  HistogramPane* HistogramView() const { return histogram_; }
  ColorBox* ActiveColorBox() const { return colorBox_; }
  QDockWidget* Dock(int commandId) const { return docks_.value(commandId); }
  // The "ارقام بافنده" pane of a design window; made (hidden) when make and it has none yet.
  WeavingFiguresPane* FiguresPaneOf(DesignWindow* window, bool make);
  // The rates the weaver's figures are worked out at.
  const WeavingRates& Rates() const { return weavingRates_; }
  QToolBar* StandardBar() const { return standardBar_; }
  QToolBar* MoreBar() const { return moreBar_; }
  QToolBar* DesignBar() const { return designBar_; }
  RecentFiles* Recent() const { return recent_; }
  QMenu* WindowMenu() const { return windowMenu_; }
  DesignActions* Design() const { return designActions_; }
  bool IsFullScreen() const { return fullScreen_; }
  int MenuStyle() const { return menuStyle_; }
  // 0 standard, 1 modern (pictures beside the menu labels).
  void SetMenuStyle(int style);

  // The knot read-out of the current tool (the canvas calls it on every mouse move).
  void ShowKnotReadout(const CDemoDoc& doc, int x, int y);
  // Size, type and time on the status bar after a load or a save.
  void ShowDesignStatus(const CDemoDoc& doc, double seconds);

  // Every local file among dropped data opens as a design; returns how many opened.
  int OpenDropped(const QMimeData* data);

  // Commands of the main window.
  void NewFromClipboard();
  void NewFromWindow();
  void SelectScannerSource();
  void AcquireFromScanner();
  void ToggleFullScreen();
  void OpenSettings(int page);
  void ResetSettings();
  void Paste();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Test = std::function<bool()>;
  QAction* AddCommand(int id, const QString& text, std::function<void()> run, Test enabled = {},
                      Test checked = {});
  QAction* AddCommand(int id, const char* text, std::function<void()> run, Test enabled = {},
                      Test checked = {});
  void BuildCommands();
  void BuildMenus();
  // The print commands and their menu places (main_frame_print.cpp).
  void BuildPrintCommands();
  // The colour-card commands, the menu "رنگها" and each design's card (main_frame_colorcard.cpp).
  void BuildColorCardCommands();
  void AttachColorCard(DesignWindow* window);
  // A new design window fits its design at its zoom with the colour card beside it at the
  // width of its columns, within the area behind the windows; the design has the first claim.
  void FitDesignWindow(DesignWindow* window);
  // Moves a new design window off any other's exact place.
  void PlaceApart(DesignWindow* window);
  // The menu "پنجره": cascade, tile and the open designs, the active one checked.
  void FillWindowMenu();
  // The audio weaving command and each design's weaving box (main_frame_weaving.cpp).
  void BuildWeavingCommands();
  // The weaver's figures pane of each design and the weaving rates (main_frame_figures.cpp).
  void BuildFiguresCommands();
  void ToggleFiguresPane();
  void ShowFiguresBefore(const std::optional<WeavingFigures>& before);
  void ToggleWeavingBox();
  QString ClipLibraryFolder() const;
  // The coded-map entry command and each design's entry window (main_frame_codedmap.cpp).
  void BuildCodedMapEntryCommands();
  void ShowCodedMapEntry();
  // The device outputs and each design's machine weaving box (main_frame_device.cpp).
  void BuildDeviceCommands();
  void ToggleMachineBox();
  void AddMachineBoxButton();
  void BuildToolBars();
  void BuildDocks();
  void BuildDesignActions();
  QDockWidget* AddDock(int commandId, const char* title, QWidget* content, Qt::DockWidgetArea area);
  void RestorePlacement();
  void SaveProfileValues();
  void OnActiveWindowChanged();
  void OnDesignChanged(DesignWindow* window, int hint);
  void RefreshPanes();
  void RefreshToolLabels();
  void MergeLayer();
  void DiscardLayer();
  void ChooseLayer(int layer);
  bool HasDesign() const;
  std::unique_ptr<CDemoDoc> UntitledDocument(std::unique_ptr<DesignImage> image,
                                             const QString& title);

  ProgramServices& app_;
  ShellContext* context_;
  CLogoMdi* mdi_;
  StatusPanes* status_;
  OptionBars* options_ = nullptr;
  LayerManager* layers_ = nullptr;
  HistogramPane* histogram_ = nullptr;
  ColorBox* colorBox_ = nullptr;
  CDlgGradient* spectrum_ = nullptr;
  RecentFiles* recent_;
  DesignActions* designActions_ = nullptr;
  std::unique_ptr<Scanner> scanner_;
  QToolBar* standardBar_ = nullptr;
  QToolBar* moreBar_ = nullptr;
  QToolBar* designBar_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* imageMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QAction* recentAnchor_ = nullptr;
  QActionGroup* toolGroup_ = nullptr;
  QHash<int, QAction*> actions_;
  QHash<int, QDockWidget*> docks_;
  struct Availability {
    Test enabled;
    Test checked;
  };
  QHash<int, Availability> tests_;
  // Pane refreshes wait for a quiet moment, so a pen stroke does not recount the histogram
  // for every dab.
  QTimer paneTimer_;
  QPointer<DesignWindow> lastActive_;
  // Which design's box is weaving: one design speaks at a time.
  WeavingRegistry weavingRegistry_;
  WeavingRates weavingRates_;
  // The older readers' sender started last; ended when a new one starts and with the window.
  DeviceSender* sender_ = nullptr;
  bool destroying_ = false;  // the window is going: nothing it shows needs refreshing
  bool fullScreen_ = false;
  Qt::WindowStates stateBeforeFullScreen_;
  int menuStyle_ = 1;
  int imageCounter_ = 1;
};

}  // namespace nilgo
