#include "shell/option_bars.h"

#include <QActionGroup>
#include <QComboBox>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QToolBar>

#include "shell/command_ids.h"
#include "shell/shell_context.h"
#include "shell/shell_texts.h"
#include "tools/tool_ids.h"
#include "widgets/command_icons.h"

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
    p.drawRect(1, 1, 11, 11);
    p.drawRect(7, 7, 11, 11);
  } else {
    p.drawRect(3, 3, 13, 13);
  }
  return QIcon(pixmap);
}

}  // namespace

namespace {

QComboBox* SizeList(QWidget* parent, int initialEntry) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* entry : kPenSizeEntries) box->addItem(QString::fromLatin1(entry));
  box->setCurrentIndex(initialEntry);
  box->setMinimumContentsLength(3);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setLayoutDirection(Qt::LeftToRight);
  return box;
}

QLineEdit* NumberField(QWidget* parent, const QString& text, int chars, bool allowMinus = false) {
  auto* field = new QLineEdit(text, parent);
  field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(allowMinus ? QStringLiteral("-?[0-9]{0,6}")
                                                                    : QStringLiteral("[0-9]{0,6}")),
                                      field));
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14);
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

OptionBars::OptionBars(QMainWindow* window, ShellContext* context)
    : QObject(window), context_(context), window_(window) {
  BuildPenBar(window);
  BuildMagicPenBar(window);
  BuildFillBar(window);
  BuildSelectionBar(window);
  connect(context_, &ShellContext::ToolChanged, this, &OptionBars::ShowBarOf);
  ShowBarOf(context_->CurrentTool());
}

QToolBar* OptionBars::NewBar(QMainWindow* window, const char* title, const char* objectName) {
  auto* bar = new QToolBar(QString::fromUtf8(title), window);
  bar->setObjectName(QString::fromLatin1(objectName));
  bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  window->addToolBar(Qt::TopToolBarArea, bar);
  bar->hide();
  return bar;
}

void OptionBars::BuildPenBar(QMainWindow* window) {
  QToolBar* bar = bars_[0] = NewBar(window, kPenBarTitle, "PenBar");
  bar->addWidget(Label(bar, kPenSizeLabel));
  penSize_ = SizeList(bar, kInitialPenSizeEntry);
  bar->addWidget(penSize_);
  connect(penSize_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { PenSizeEdited(text, false); });
  connect(penSize_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { PenSizeEdited(penSize_->currentText(), true); });
  connect(penSize_, &QComboBox::activated, this,
          [this] { PenSizeEdited(penSize_->currentText(), true); });
}

void OptionBars::PenSizeEdited(const QString& text, bool finished) {
  const int size = PenSizeFromText(text.toStdString());
  context_->SetPenSize(size);
  // A typed 0 shows at once as 1; other text that is no size is set right when typing ends,
  // so the field can be emptied on the way to a new number.
  const bool belowOne =
      !text.isEmpty() && text.toStdString().find_first_not_of("0") == std::string::npos;
  const QString shown = QString::number(size);
  if ((belowOne || finished) && text != shown) penSize_->setEditText(shown);
}

void OptionBars::BuildMagicPenBar(QMainWindow* window) {
  QToolBar* bar = bars_[1] = NewBar(window, kMagicPenBarTitle, "MagicPenBar");
  bar->addWidget(Label(bar, kMagicPenSizeLabel));
  magicSize_ = SizeList(bar, kInitialMagicPenSizeEntry);
  bar->addWidget(magicSize_);
  bar->addSeparator();
  bar->addWidget(Label(bar, kMagicPenWidthLabel));
  stampWidth_ = NumberField(bar, QString(), 5, true);
  bar->addWidget(stampWidth_);
  bar->addWidget(Label(bar, kMagicPenHeightLabel));
  stampHeight_ = NumberField(bar, QString(), 5, true);
  bar->addWidget(stampHeight_);
  bar->addSeparator();
  bar->addWidget(Label(bar, kMagicPenScaleLabel));
  stampScale_ = NumberField(bar, QString::number(kInitialStampScalePercent), 5);
  bar->addWidget(stampScale_);
  // The magic-pen size takes any number: a size below 1 simply paints nothing.
  connect(magicSize_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { context_->SetStampSize(text.toInt()); });
  connect(stampWidth_, &QLineEdit::textEdited, this, &OptionBars::StampAnchorEdited);
  connect(stampHeight_, &QLineEdit::textEdited, this, &OptionBars::StampAnchorEdited);
  connect(stampScale_, &QLineEdit::textEdited, this,
          [this](const QString& text) { context_->SetStampScalePercent(text.toInt()); });
  connect(context_, &ShellContext::StampAnchorShown, this, [this](int x, int y) {
    // setText does not emit textEdited, so showing the anchor is not taken as an edit.
    stampWidth_->setText(QString::number(x));
    stampHeight_->setText(QString::number(y));
  });
}

void OptionBars::StampAnchorEdited() {
  context_->EditStampAnchor(stampWidth_->text().toInt(), stampHeight_->text().toInt());
}

void OptionBars::BuildFillBar(QMainWindow* window) {
  QToolBar* bar = bars_[2] = NewBar(window, kFillBarTitle, "FillBar");
  bar->addWidget(Label(bar, kFillToleranceLabel));
  tolerance_ = NumberField(bar, QString::number(kInitialFillTolerance), 4);
  tolerance_->setValidator(new QIntValidator(0, 255, tolerance_));
  bar->addWidget(tolerance_);
  connect(tolerance_, &QLineEdit::textChanged, this,
          [this](const QString& text) { context_->SetFillTolerance(text.toInt()); });
}

void OptionBars::BuildSelectionBar(QMainWindow* window) {
  QToolBar* bar = bars_[3] = NewBar(window, kSelectionBarTitle, "SelectionBar");
  const ToolTexts* rect = FindTool(kToolRectSelect);
  const ToolTexts* free = FindTool(kToolFreeSelect);
  auto tip = [](const char* hint) {
    const QString text = QString::fromUtf8(hint);
    return text.mid(text.indexOf(QLatin1Char('\n')) + 1).trimmed();
  };
  rectButton_ = bar->addAction(CommandIcon(kToolRectSelect), tip(rect->hint));
  freeButton_ = bar->addAction(CommandIcon(kToolFreeSelect), tip(free->hint));
  for (QAction* a : {rectButton_, freeButton_}) a->setCheckable(true);
  connect(rectButton_, &QAction::triggered, this,
          [this] { context_->SelectTool(kToolRectSelect); });
  connect(freeButton_, &QAction::triggered, this,
          [this] { context_->SelectTool(kToolFreeSelect); });
  bar->addSeparator();
  auto* modes = new QActionGroup(this);
  modeA_ = bar->addAction(SelectionModeIcon(false), QString::fromUtf8(kReplaceSelectionTip));
  modeB_ = bar->addAction(SelectionModeIcon(true), QString::fromUtf8(kAddSelectionTip));
  modeA_->setData(kCtlSelectionModeA);
  modeB_->setData(kCtlSelectionModeB);
  for (QAction* a : {modeA_, modeB_}) {
    a->setCheckable(true);
    modes->addAction(a);
  }
  modeB_->setChecked(true);
  connect(modes, &QActionGroup::triggered, this,
          [this](QAction* a) { context_->SetSelectionMode(a->data().toInt()); });
  connect(context_, &ShellContext::ToolChanged, this, [this](int tool) {
    rectButton_->setChecked(tool == kToolRectSelect);
    freeButton_->setChecked(tool == kToolFreeSelect);
  });
}

QAction* OptionBars::ModeButton(int id) const { return id == kCtlSelectionModeA ? modeA_ : modeB_; }

QToolBar* OptionBars::Bar(OptionBar which) const {
  switch (which) {
    case OptionBar::Pen:
      return bars_[0];
    case OptionBar::MagicPen:
      return bars_[1];
    case OptionBar::Fill:
      return bars_[2];
    case OptionBar::Selection:
      return bars_[3];
    default:
      return nullptr;
  }
}

QToolBar* OptionBars::VisibleBar() const {
  for (QToolBar* bar : bars_)
    if (!bar->isHidden()) return bar;
  return nullptr;
}

void OptionBars::ShowBarOf(int tool) {
  QToolBar* shown = Bar(OptionBarFor(tool));
  for (QToolBar* bar : bars_)
    if (bar != shown) bar->hide();
  if (!shown) return;
  if (window_->toolBarArea(shown) != Qt::TopToolBarArea)
    window_->addToolBar(Qt::TopToolBarArea, shown);
  shown->show();
}

}  // namespace nilgo
