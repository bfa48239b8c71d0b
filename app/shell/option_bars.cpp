/*
 * Builds one tool bar with a stack of option pages and brings the current tool's page to the
 * front. Values typed or picked in the pages go straight to the shell context, which reports tool
 * changes and the stamp's anchor back through signals. Key presses in the fields pass through one
 * event filter that tells when typing is over. All pages are built before their common height is
 * measured and before the first one is shown.
 */
#include "app/shell/option_bars.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "app/common/command_ids.h"
#include "app/common/shell_context.h"
#include "app/common/shell_texts.h"
#include "app/widgets/command_icons.h"
#include "core/tools/tool_ids.h"

namespace nilgo {

namespace {

// The selection modes: a new outline replaces the selection, or is added to it.
constexpr char kReplaceSelectionTip[] = "انتخاب جدید";
constexpr char kAddSelectionTip[] = "افزودن به محدوده انتخاب شده";

// One dashed square for replacing, two overlapping ones for adding.
QIcon SelectionModeIcon(bool adding) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.setBrush(QColor(120, 160, 220));
  if (adding) {
    // The second square is painted over the first, and they share the area from 7 to 12 in both
    // directions.
    p.drawRect(1, 1, 11, 11);
    p.drawRect(7, 7, 11, 11);
  } else {
    p.drawRect(3, 3, 13, 13);
  }
  return QIcon(pixmap);
}

}  // namespace

namespace {

// The starting entry is chosen before the caller connects any signal, so building the list sends
// nothing to the context.
QComboBox* SizeList(QWidget* parent, int initialEntry) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // Without this, Enter on a typed size would add it to the list's entries.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* entry : kPenSizeEntries) box->addItem(QString::fromLatin1(entry));
  box->setCurrentIndex(initialEntry);
  box->setMinimumContentsLength(3);
  // The width follows the three characters asked for above and not the longest entry.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setLayoutDirection(Qt::LeftToRight);
  return box;
}

// The pattern allows at most six digits, so a value always fits an int. Empty text is allowed too,
// and so is a lone minus where allowMinus is set; both read as 0 with toInt.
QLineEdit* NumberField(QWidget* parent, const QString& text, int chars, bool allowMinus = false) {
  auto* field = new QLineEdit(text, parent);
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(allowMinus ? QStringLiteral("-?[0-9]{0,6}")
                                                                    : QStringLiteral("[0-9]{0,6}")),
                                      field));
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
  // AlignAbsolute keeps the digits at the right edge whatever the layout direction.
  field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  field->setLayoutDirection(Qt::LeftToRight);
  return field;
}

QLabel* Label(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setContentsMargins(4, 0, 4, 0);
  return label;
}

}  // namespace

// Each of the five OptionBar values must get its page here, because the height loop uses every
// entry of pages_ without a null check.
OptionBars::OptionBars(QMainWindow* window, ShellContext* context)
    : QObject(window), context_(context) {
  bar_ = new QToolBar(QString::fromUtf8(kPenBarTitle), window);
  // QMainWindow identifies a tool bar by its object name when it saves and restores its state.
  bar_->setObjectName(QStringLiteral("OptionBar"));
  bar_->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  // The bar is always there, so hiding it from the tool bars' menu is not offered.
  bar_->toggleViewAction()->setVisible(false);
  stack_ = new QStackedWidget(bar_);
  bar_->addWidget(stack_);
  // Tools without options show this empty page. Its title is never put on the bar, as ShowBarOf
  // skips titles for None.
  NewPage(OptionBar::None, "");
  BuildPenBar();
  BuildMagicPenBar();
  BuildFillBar();
  BuildSelectionBar();
  // One height for every page: the tallest one's.
  int height = 0;
  for (QWidget* page : pages_) height = std::max(height, page->sizeHint().height());
  stack_->setFixedHeight(height);
  window->addToolBar(Qt::TopToolBarArea, bar_);
  connect(context_, &ShellContext::ToolChanged, this, &OptionBars::ShowBarOf);
  // The signal reports later changes only, so the tool that is already current is shown by hand.
  ShowBarOf(context_->CurrentTool());
}

// The enum value is the index into pages_ and titles_, so it must stay within 0 to 4. The layout
// is always a QHBoxLayout, which the page builders rely on when they cast page->layout().
QWidget* OptionBars::NewPage(OptionBar which, const char* title) {
  auto* page = new QWidget(stack_);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  stack_->addWidget(page);
  pages_[int(which)] = page;
  titles_[int(which)] = QString::fromUtf8(title);
  return page;
}

// An editable list takes the keys itself and hands them to its field without the field's
// filters seeing them, so the list is watched.
void OptionBars::WatchTyping(QWidget* field) { field->installEventFilter(this); }

bool OptionBars::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      emit TypingDone();
      // Escape is swallowed and the field never sees it. Text typed so far has already gone to the
      // context with each edit, so Escape ends the typing without taking the value back.
      return true;
    }
    // The field takes Enter first (its value is applied), then the keys go back.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
      QTimer::singleShot(0, this, &OptionBars::TypingDone);
  }
  return QObject::eventFilter(watched, event);
}

// Three signals lead to PenSizeEdited: each keystroke as unfinished, and Enter, loss of focus or a
// pick from the list as finished. Keystrokes come through textEdited, which text set by the
// program does not raise, so the correction made there does not call it again.
void OptionBars::BuildPenBar() {
  QWidget* page = NewPage(OptionBar::Pen, kPenBarTitle);
  page->layout()->addWidget(Label(page, kPenSizeLabel));
  penSize_ = SizeList(page, kInitialPenSizeEntry);
  page->layout()->addWidget(penSize_);
  static_cast<QHBoxLayout*>(page->layout())->addStretch();
  WatchTyping(penSize_);
  connect(penSize_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { PenSizeEdited(text, false); });
  connect(penSize_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { PenSizeEdited(penSize_->currentText(), true); });
  connect(penSize_, &QComboBox::activated, this,
          [this] { PenSizeEdited(penSize_->currentText(), true); });
}

// The context gets a size on each keystroke, even from half-typed text. With "0" the field is
// rewritten at once; with "" it stays empty until typing is finished; with "05" the leading zero
// also stays until then, as the text holds a digit other than 0.
void OptionBars::PenSizeEdited(const QString& text, bool finished) {
  const int size = PenSizeFromText(text.toStdString());
  context_->SetPenSize(size);
  // A typed 0 shows at once as 1; other text that is no size is set right when typing ends,
  // so the field can be emptied on the way to a new number.
  const bool belowOne =
      !text.isEmpty() && text.toStdString().find_first_not_of("0") == std::string::npos;
  const QString shown = QString::number(size);
  // Equal text is left alone, since setting it again would move the cursor to the end.
  if ((belowOne || finished) && text != shown) penSize_->setEditText(shown);
}

void OptionBars::BuildMagicPenBar() {
  QWidget* page = NewPage(OptionBar::MagicPen, kPenBarTitle);
  auto* row = static_cast<QHBoxLayout*>(page->layout());
  row->addWidget(Label(page, kMagicPenSizeLabel));
  // Typing and picking from this list both change its current text, so a single connection below
  // covers them, unlike the pen's three.
  magicSize_ = SizeList(page, kInitialMagicPenSizeEntry);
  row->addWidget(magicSize_);
  row->addSpacing(8);
  row->addWidget(Label(page, kMagicPenWidthLabel));
  // This field and the next hold the anchor's x and y, which may be negative. They stay empty
  // until the context emits StampAnchorShown or the user types.
  stampWidth_ = NumberField(page, QString(), 5, true);
  row->addWidget(stampWidth_);
  row->addWidget(Label(page, kMagicPenHeightLabel));
  stampHeight_ = NumberField(page, QString(), 5, true);
  row->addWidget(stampHeight_);
  row->addSpacing(8);
  row->addWidget(Label(page, kMagicPenScaleLabel));
  stampScale_ = NumberField(page, QString::number(kInitialStampScalePercent), 5);
  row->addWidget(stampScale_);
  row->addStretch();
  for (QWidget* field : std::initializer_list<QWidget*>{magicSize_, stampWidth_, stampHeight_,
                                                        stampScale_})
    WatchTyping(field);
  // The magic-pen size takes any number: a size below 1 simply paints nothing.
  connect(magicSize_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { context_->SetStampSize(text.toInt()); });
  connect(stampWidth_, &QLineEdit::textEdited, this, &OptionBars::StampAnchorEdited);
  connect(stampHeight_, &QLineEdit::textEdited, this, &OptionBars::StampAnchorEdited);
  // The starting percentage was put in the field before this connection, so the context is not
  // told of it from here. An emptied field sends 0.
  connect(stampScale_, &QLineEdit::textEdited, this,
          [this](const QString& text) { context_->SetStampScalePercent(text.toInt()); });
  connect(context_, &ShellContext::StampAnchorShown, this, [this](int x, int y) {
    // setText does not emit textEdited, so showing the anchor is not taken as an edit.
    stampWidth_->setText(QString::number(x));
    stampHeight_->setText(QString::number(y));
  });
}

// Both numbers are sent on an edit of either field. Text that is no number counts as 0, so "12"
// beside a lone "-" sends 12 and 0.
void OptionBars::StampAnchorEdited() {
  context_->EditStampAnchor(stampWidth_->text().toInt(), stampHeight_->text().toInt());
}

void OptionBars::BuildFillBar() {
  QWidget* page = NewPage(OptionBar::Fill, kFillBarTitle);
  auto* row = static_cast<QHBoxLayout*>(page->layout());
  row->addWidget(Label(page, kFillToleranceLabel));
  tolerance_ = NumberField(page, QString::number(kInitialFillTolerance), 4);
  // This range takes the place of the digit pattern set by NumberField. The earlier validator is
  // still a child of the field and is freed with it.
  tolerance_->setValidator(new QIntValidator(0, 255, tolerance_));
  row->addWidget(tolerance_);
  row->addStretch();
  WatchTyping(tolerance_);
  // Unlike the stamp fields, this one listens to textChanged, so a tolerance set by the program
  // reaches the context as well.
  connect(tolerance_, &QLineEdit::textChanged, this,
          [this](const QString& text) { context_->SetFillTolerance(text.toInt()); });
}

// FindTool must know both selection tools, as their hints are read without a null check.
void OptionBars::BuildSelectionBar() {
  QWidget* page = NewPage(OptionBar::Selection, kSelectionBarTitle);
  auto* row = static_cast<QHBoxLayout*>(page->layout());
  const ToolTexts* rect = FindTool(kToolRectSelect);
  const ToolTexts* free = FindTool(kToolFreeSelect);
  auto tip = [](const char* hint) {
    const QString text = QString::fromUtf8(hint);
    // The tip is what follows the hint's first line break: "A\nB" gives "B". With no line break
    // indexOf returns -1, so mid starts at 0 and the whole hint is used.
    return text.mid(text.indexOf(QLatin1Char('\n')) + 1).trimmed();
  };
  auto button = [page, row](QAction* action) {
    auto* b = new QToolButton(page);
    // As the default action, it gives the button its icon, tip and checked state, so the code
    // below handles the actions alone.
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    row->addWidget(b);
  };
  rectButton_ = new QAction(CommandIcon(kToolRectSelect), tip(rect->hint), this);
  freeButton_ = new QAction(CommandIcon(kToolFreeSelect), tip(free->hint), this);
  for (QAction* a : {rectButton_, freeButton_}) {
    a->setCheckable(true);
    button(a);
  }
  // A click selects the tool through the context, and the check marks follow from ToolChanged.
  // Setting a check mark does not raise triggered, so that path cannot select the tool again.
  connect(rectButton_, &QAction::triggered, this,
          [this] { context_->SelectTool(kToolRectSelect); });
  connect(freeButton_, &QAction::triggered, this,
          [this] { context_->SelectTool(kToolFreeSelect); });
  row->addSpacing(8);
  // The group is exclusive, so checking one mode unchecks the other.
  auto* modes = new QActionGroup(this);
  addMode_ = new QAction(SelectionModeIcon(true), QString::fromUtf8(kAddSelectionTip), this);
  replaceMode_ =
      new QAction(SelectionModeIcon(false), QString::fromUtf8(kReplaceSelectionTip), this);
  // Each action carries its mode's id, which lets one handler on the group serve both.
  addMode_->setData(int(kSelectionAdd));
  replaceMode_->setData(int(kSelectionReplace));
  for (QAction* a : {addMode_, replaceMode_}) {
    a->setCheckable(true);
    modes->addAction(a);
    button(a);
  }
  row->addStretch();
  // The bar starts with the mode the context already holds; checking it here sends nothing back.
  ModeButton(context_->SelectionMode())->setChecked(true);
  connect(modes, &QActionGroup::triggered, this,
          [this](QAction* a) { context_->SetSelectionMode(a->data().toInt()); });
  // Any other tool leaves both buttons unchecked.
  connect(context_, &ShellContext::ToolChanged, this, [this](int tool) {
    rectButton_->setChecked(tool == kToolRectSelect);
    freeButton_->setChecked(tool == kToolFreeSelect);
  });
}

QAction* OptionBars::ModeButton(int id) const {
  // Any id other than kSelectionAdd gets the replace button.
  return id == kSelectionAdd ? addMode_ : replaceMode_;
}

QWidget* OptionBars::Page(OptionBar which) const { return pages_[int(which)]; }

// The page in front is the only record of what is shown; its position in pages_ is turned back
// into the enum value.
OptionBar OptionBars::Shown() const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (stack_->currentWidget() == pages_[i]) return OptionBar(i);
  return OptionBar::None;
}

void OptionBars::ShowBarOf(int tool) {
  const OptionBar which = OptionBarFor(tool);
  stack_->setCurrentWidget(Page(which));
  // A tool without options leaves the bar named after the last options it showed.
  if (which != OptionBar::None) bar_->setWindowTitle(titles_[int(which)]);
  // A bar that was hidden by some other way comes back with the next tool change.
  bar_->show();
}

}  // namespace nilgo
