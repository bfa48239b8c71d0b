/*
 * Shows the design's colour card as a table and turns what the user does there into core calls on
 * the document. The document holds the truth: ticks, selection, order and flags are changed there,
 * and Refresh then writes the whole table anew. Document notifications reach the same Refresh
 * through a queued call, so a burst costs one rewrite. While the table is being written, filling_
 * keeps the list's own change signals from being taken for user input. Header clicks and the sort
 * menu share sort_, and the active colour comes from the shell when there is one.
 */
#include "app/colorcard/color_card_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/colorcard/card_list.h"
#include "app/colorcard/color_properties_dialog.h"
#include "app/common/dialog_runner.h"
#include "app/common/message_prompt.h"
#include "app/common/shell_context.h"
#include "core/colorcard/card_ops.h"
#include "core/colorcard/card_sort.h"

namespace nilgo {
namespace {

// Right-to-left embedding: numbers and names of the list read from the right.
QString Rtl(const QString& text) { return QChar(0x202B) + text; }
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Widths and titles are matched by position and must both keep seven entries, the number of
// columns the constructor and FillRow count to.
constexpr int kColumnWidths[] = {50, 45, 45, 45, 30, 30, 30};
constexpr const char* kColumnTitles[] = {kCardColumnName,  kCardColumnNumber, kCardColumnSwatch,
                                         kCardColumnCount, kCardColumnRed,    kCardColumnGreen,
                                         kCardColumnBlue};

}  // namespace

CDlgIC::CDlgIC(CDemoDoc* doc, ShellContext* shell, DialogRunner& dialogs, QWidget* parent)
    : QWidget(parent), doc_(doc), shell_(shell), dialogs_(dialogs), list_(new CICListCtrl(this)) {
  setWindowTitle(Text(kColorCardTitle));
  setFocusPolicy(Qt::ClickFocus);
  list_->setColumnCount(7);
  QStringList titles;
  for (const char* title : kColumnTitles) titles << Text(title);
  list_->setHorizontalHeaderLabels(titles);
  // The widths suit characters 6 pixels wide on average; a wider font widens them alike.
  const double scale = std::max(1.0, list_->fontMetrics().averageCharWidth() / 6.0);
  list_->horizontalHeader()->setMinimumSectionSize(16);
  // An average character width of 9 gives a scale of 1.5, so 50 becomes 75 and 45 becomes 67 after
  // truncation.
  for (int c = 0; c < 7; ++c) list_->setColumnWidth(c, int(kColumnWidths[c] * scale));

  // This must come before the layout takes bar_ and before the first Refresh, which sets the check
  // marks of the three actions.
  BuildToolBar();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  layout->addWidget(list_);

  // alt is also true for a left click with Alt held, so that click opens the menu too when the
  // tool has no use for it.
  connect(list_, &CICListCtrl::SwatchClicked, this, [this](int row, bool alt, QPoint pos) {
    // A right click on a swatch that is not for the current tool opens the card menu.
    if (!ClickSwatch(row, alt) && alt) ShowCardMenu(pos);
  });
  connect(list_, &CICListCtrl::TickMenuWanted, this, &CDlgIC::ShowTickMenu);
  connect(list_, &CICListCtrl::CardMenuWanted, this, &CDlgIC::ShowCardMenu);
  // The list emits this once per drag, before it marks a drop target, so the palette is
  // synchronised before DropRow can run.
  connect(list_, &CICListCtrl::RowDragStarting, this, [this] { SyncPaletteWithCard(*doc_); });
  connect(list_, &CICListCtrl::RowDropped, this, &CDlgIC::DropRow);
  connect(list_, &CICListCtrl::RowDoubleClicked, this, [this] { ShowProperties(); });
  // Writing a cell emits itemChanged as well, hence the filling_ test; column 0 holds the check
  // boxes.
  connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || item->column() != 0) return;
    SetRowTick(item->row(), item->checkState() == Qt::Checked);
  });
  connect(list_, &QTableWidget::itemSelectionChanged, this, &CDlgIC::StoreListSelection);
  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CDlgIC::ClickHeader);
  if (shell_)
    connect(shell_, &ShellContext::ActiveColorChanged, this, [this](uint32_t color) {
      if (isVisible()) {
        doc_->TrackActiveColor(color);
        TrackAndScroll();
      }
    });

  doc_->AddObserver(this);
  Refresh();
}

// The document must outlive this window, since the destructor still calls it.
CDlgIC::~CDlgIC() { doc_->RemoveObserver(this); }

// Wide enough for the columns, the vertical scroll bar, both frame edges and 2 spare pixels, so no
// column starts out hidden.
QSize CDlgIC::sizeHint() const {
  const int columns = list_->horizontalHeader()->length();
  return {columns + list_->verticalScrollBar()->sizeHint().width() + 2 * list_->frameWidth() + 2,
          300};
}

void CDlgIC::BuildToolBar() {
  bar_ = new QToolBar(this);
  bar_->setIconSize(QSize(16, 16));
  maskAction_ = bar_->addAction(Text(kTickMaskText), this, [this] { ToggleTickMask(*doc_); });
  blinkAction_ = bar_->addAction(Text(kMaskBlinkText), this, [this] { ToggleMaskBlink(*doc_); });
  // This action is not put on the bar; ShowCardMenu adds it to the card menu, next to the two bar
  // actions it reuses there.
  scrollAction_ = new QAction(Text(kAutoScrollText), this);
  connect(scrollAction_, &QAction::triggered, this, [this] {
    ToggleAutoScroll(*doc_);
    doc_->TrackActiveColor(ActiveColor());
    TrackAndScroll();
  });
  for (QAction* a : {maskAction_, blinkAction_, scrollAction_}) a->setCheckable(true);
}

void CDlgIC::Refresh() {
  // A direct call also settles a queued one: the timer finds the flag cleared and does nothing.
  refreshPending_ = false;
  const DesignImage* image = doc_->Image();
  // The conditional yields a temporary that the reference keeps alive to the end of the method.
  // Without a valid image it is empty, and the table drops to zero rows.
  const std::vector<int>& rows =
      image && image->IsValid() ? doc_->ColorCardList() : std::vector<int>{};
  // Changing rows and selecting cells can emit itemSelectionChanged; without this guard
  // StoreListSelection would overwrite the stored selection with a half-filled table.
  filling_ = true;
  list_->setRowCount(int(rows.size()));
  // Widened before multiplying, because 50000 × 50000 knots would overflow a 32-bit int.
  const int64_t allKnots = image ? int64_t(image->GetWidth()) * image->GetHeight() : 0;
  for (int r = 0; r < int(rows.size()); ++r) FillRow(r, rows[size_t(r)], allKnots);
  filling_ = false;
  // setChecked does not emit triggered, the signal these actions are connected to, so copying the
  // flags back cannot toggle them again.
  maskAction_->setChecked(doc_->tickMaskShown);
  blinkAction_->setChecked(doc_->maskBlink);
  scrollAction_->setChecked(doc_->autoScroll);
  list_->viewport()->update();
}

void CDlgIC::FillRow(int row, int index, int64_t allKnots) {
  const DesignImage& image = *doc_->Image();
  const LayerSlot& slot = doc_->ActiveSlot();
  const CColor& color = image.colorCard[size_t(index & 0xFF)];
  // Items are created the first time a cell is needed and reused by later refreshes. The flags
  // leave out editing.
  auto cell = [this, row](int column) {
    QTableWidgetItem* item = list_->item(row, column);
    if (!item) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      list_->setItem(row, column, item);
    }
    return item;
  };
  QTableWidgetItem* name = cell(0);
  name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  name->setText(Rtl(QString::fromStdU16String(image.ColorName(index))));
  name->setData(kCardIndexRole, index);
  name->setCheckState(slot.ticked[size_t(index)] ? Qt::Checked : Qt::Unchecked);
  // Numbers shown to the user start at 1, so palette index 0 reads as 1.
  QString code = QString::number(index + 1);
  if (image.ColorMaterial(index) != 0) code += Text(kSpecialYarnMark);
  cell(1)->setText(Rtl(code));
  QTableWidgetItem* swatch = cell(2);
  swatch->setData(kCardColorRole, QColor(color.GetR(), color.GetG(), color.GetB()));
  swatch->setData(kCardCurrentRole, index == doc_->currentColorIndex);
  QTableWidgetItem* count = cell(3);
  count->setText(Rtl(QString::number(color.knotCount)));
  // The share runs from 0 to 1: 2500 of 10000 knots give 0.25, which the delegate paints as a 10
  // pixel bar in a cell 40 wide. No knots at all gives 0 instead of a division by zero.
  count->setData(kCardBarRole, allKnots > 0 ? double(color.knotCount) / double(allKnots) : 0.0);
  cell(4)->setText(Rtl(QString::number(color.GetR())));
  cell(5)->setText(Rtl(QString::number(color.GetG())));
  cell(6)->setText(Rtl(QString::number(color.GetB())));
  // Selection is stored by palette index, not by row, so the highlight follows a colour when the
  // card is sorted or a row is moved.
  for (int c = 0; c < 7; ++c) list_->item(row, c)->setSelected(slot.listSelected[size_t(index)]);
}

void CDlgIC::OnDocumentChanged(const CDemoDoc&, const DocumentChange& change) {
  // The dabs of a stroke change counts many times a second; the list shows them when the
  // stroke ends. Markers drawn over the knots change nothing here.
  if (change.hint == kHintStrokeKnots || change.hint == kHintOverlay) return;
  ScheduleRefresh();
}

// A pen stroke tells the document's observers once per dab; the list is rewritten once after
// the burst.
void CDlgIC::ScheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // A zero delay runs the call when control returns to the event loop. With this as context, the
  // call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (refreshPending_) Refresh();
  });
}

void CDlgIC::TrackAndScroll() {
  // The rows must match the document before the scroll step is worked out from them; the refresh
  // happens even when automatic scrolling is off.
  Refresh();
  if (!doc_->autoScroll) return;
  const int row = CurrentColorRow(*doc_);
  if (row < 0) return;
  // rowAt gives -1 when no row lies at the top, which counts as row 0 here.
  const int first = std::max(0, list_->rowAt(0));
  QScrollBar* scroll = list_->verticalScrollBar();
  scroll->setValue(scroll->value() + AutoScrollLines(first, row));
}

bool CDlgIC::ClickSwatch(int row, bool altOrRight) {
  const int tool = shell_ ? shell_->CurrentTool() : 0;
  uint32_t color = ActiveColor();
  // The qualification is needed: the member of the same name hides the free function. A false
  // result tells the caller that the click was not for the tool.
  const bool forTool = nilgo::ClickSwatch(*doc_, row, tool, altOrRight, color);
  if (forTool)
    if (shell_ && color != shell_->ActiveColor()) shell_->SetActiveColor(color);
  Refresh();
  return forTool;
}

bool CDlgIC::DropRow(int from, int to) {
  if (!MoveCardRow(*doc_, from, to)) return false;
  doc_->TrackActiveColor(ActiveColor());
  TrackAndScroll();
  return true;
}

void CDlgIC::SetRowTick(int row, bool on) {
  const std::vector<int>& rows = doc_->ColorCardList();
  if (row < 0 || row >= int(rows.size())) return;
  // ToggleRowTick can only flip, so a tick that already has the wanted state must return here or
  // it would be reversed.
  if (bool(doc_->ActiveSlot().ticked[size_t(rows[size_t(row)])]) == on) return;
  ToggleRowTick(*doc_, row);
  OnTickChanged(sort_);
  Refresh();
}

void CDlgIC::ClickHeader(int column) {
  if (!ClickSortHeader(sort_, column)) return;
  SortColorCard(*doc_, sort_);
  doc_->TrackActiveColor(ActiveColor());
  TrackAndScroll();
}

void CDlgIC::StoreListSelection() {
  if (filling_) return;
  LayerSlot& slot = doc_->ActiveSlot();
  // The flags are rebuilt from nothing on each change, and the active colours are derived from
  // them afterwards, so that call must stay last.
  slot.listSelected.fill(0);
  const std::vector<int>& rows = doc_->ColorCardList();
  // While a refresh is queued the table may still have more rows than the document; the surplus
  // ones are skipped.
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (index.row() < int(rows.size())) slot.listSelected[size_t(rows[size_t(index.row())])] = 1;
  slot.RebuildActiveColors();
}

void CDlgIC::ShowProperties() {
  // The dialog gets the document and not the list, so the selection must be stored there first.
  StoreListSelection();
  CDlgColorProperties dialog(*doc_, settings_ ? *settings_ : CarpetSettings{}, this);
  dialog.exec();
  Refresh();
}

void CDlgIC::ShowTickMenu(int row, QPoint pos) {
  // A right click on a row's tick strip flips that row before the menu opens, and the flip stays
  // if the menu is dismissed. A click below the last row passes -1 and flips nothing.
  if (row >= 0) {
    ToggleRowTick(*doc_, row);
    OnTickChanged(sort_);
  }
  QMenu menu(this);
  menu.addAction(Text(kTickAllText), this, [this] { TickAllRows(*doc_); });
  menu.addAction(Text(kTickNoneText), this, [this] { UntickAllRows(*doc_); });
  menu.addAction(Text(kInvertTicksText), this, [this] { InvertTicks(*doc_); });
  menu.exec(pos);
  OnTickChanged(sort_);
  Refresh();
}

void CDlgIC::AddSortItems(QMenu* menu) {
  QAction* heading = menu->addAction(Text(kSortHeadingText));
  heading->setEnabled(false);
  struct Item {
    const char* text;
    CardSortKey key;
  };
  static constexpr Item kItems[] = {{kCardColumnNumber, CardSortKey::Number},
                                    {kSortByTopRowText, CardSortKey::TopRow},
                                    {kSortByTickedText, CardSortKey::Ticked},
                                    {kSortByHueText, CardSortKey::Hue},
                                    {kSortBySaturationText, CardSortKey::Saturation},
                                    {kSortByLightnessText, CardSortKey::Lightness}};
  for (const Item& item : kItems) {
    // The key is captured by value, as the action runs long after the loop has ended.
    QAction* a = menu->addAction(Text(item.text), this, [this, key = item.key] {
      ChooseSortKey(sort_, key);
      SortColorCard(*doc_, sort_);
      doc_->TrackActiveColor(ActiveColor());
      TrackAndScroll();
    });
    a->setCheckable(true);
    // The keys in the table all differ, so at most one item is checked.
    a->setChecked(sort_.sortedFromMenu && sort_.key == item.key);
  }
}

void CDlgIC::ShowCardMenu(QPoint pos) {
  // The actions below capture prompt by reference; this holds because exec does not return until
  // the menu has closed.
  MessagePrompt prompt(dialogs_, this);
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ICMENU"));
  menu.addAction(scrollAction_);
  AddSortItems(menu.addMenu(Text(kSortMenuText)));
  QMenu* add = menu.addMenu(Text(kAddDesignColorsText));
  add->addAction(Text(kDesignListHeadingText))->setEnabled(false);
  const QList<OtherDesign> others = otherDesigns_ ? otherDesigns_() : QList<OtherDesign>{};
  // At most ten designs are offered: of twelve, the last two are left out. With no otherDesigns_
  // set, just the heading appears.
  for (int k = 0; k < std::min<int>(int(others.size()), 10); ++k) {
    const CDemoDoc* other = others[k].doc;
    add->addAction(others[k].title, this, [this, other, &prompt] {
      StoreListSelection();
      AddColorsOfDesign(*doc_, *other, prompt);
    });
  }
  menu.addAction(Text(kRemoveUnusedColorsText), this,
                 [this, &prompt] { RemoveColorsWithoutKnots(*doc_, prompt); });
  menu.addAction(Text(kWriteTopRowLegendText), this,
                 [this, &prompt] { WriteTopRowLegend(*doc_, prompt); });
  menu.addAction(Text(kRenumberColorsText), this,
                 [this, &prompt] { RenumberColors(*doc_, prompt); });
  menu.addAction(maskAction_);
  menu.addAction(blinkAction_);
  menu.addAction(Text(kColorPropertiesText), this, [this] { ShowProperties(); });
  menu.exec(pos);
  Refresh();
}

bool CDlgIC::event(QEvent* event) {
  return ClaimHelpKey(event) || QWidget::event(event);
}

void CDlgIC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    dialogs_.Help(QString::fromUtf8(kColorCardHelpTopic));
    return;
  }
  QWidget::keyPressEvent(event);
}

// The ClickFocus policy set in the constructor lets a click on the window itself bring focus here,
// and the signal then reports that this design should become active.
void CDlgIC::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit ActivateDesign();
}

}  // namespace nilgo

namespace nilgo {

// Without a shell the active colour counts as white, so the tracking calls still have a value to
// work with.
uint32_t CDlgIC::ActiveColor() const {
  return shell_ ? shell_->ActiveColor() : MakeColor(255, 255, 255);
}

}  // namespace nilgo
