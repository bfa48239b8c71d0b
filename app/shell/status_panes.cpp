/*
 * Builds the status bar's labels and turns read-outs, design data, progress and lock-key states
 * into their text and colour. The constructor creates the panes in the order of the Pane enum,
 * which serves as the index everywhere else. Text changes go through SetText, while the swatch is
 * painted through its palette and the lock-key panes are only enabled or disabled. The time pane
 * is shared, so load times and progress overwrite each other.
 */
#include "app/shell/status_panes.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

#include "app/common/shell_texts.h"
#include "core/imaging/codecs/image_types.h"
#include "core/model/demo_doc.h"
#include "core/tools/knot_readout.h"

namespace nilgo {

StatusPanes::StatusPanes(QStatusBar* bar) : QObject(bar), bar_(bar) {
  const QFontMetrics metrics(bar->font());
  const int charWidth = metrics.averageCharWidth();
  // Widths in characters, as the panes were always sized; 0 stretches.
  static constexpr int kWidths[kCount] = {0, 20, 16, 5, 16, 4, 4, 5};
  for (int i = 0; i < kCount; ++i) {
    auto* label = new QLabel(bar);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    panes_[i] = label;
    // The message pane takes the spare width and sits among the normal widgets, which a temporary
    // status bar message can cover; the others are permanent widgets and stay visible.
    if (i == kMessage) {
      label->setFrameStyle(QFrame::NoFrame);
      label->setMinimumWidth(100);
      bar->addWidget(label, 1);
      continue;
    }
    // With an average character 7 pixels wide, the time pane's 16 characters give at least 112
    // pixels.
    label->setMinimumWidth(kWidths[i] * charWidth);
    label->setAlignment(Qt::AlignCenter);
    // A label does not paint its palette's Window colour unless this is on, and PaintSwatch would
    // then have no effect.
    if (i == kSwatch) label->setAutoFillBackground(true);
    // Numbers and Latin words in these panes read left to right.
    if (i != kSwatch) label->setLayoutDirection(Qt::LeftToRight);
    bar->addPermanentWidget(label);
  }
  panes_[kCaps]->setText(QStringLiteral("CAP"));
  panes_[kNum]->setText(QStringLiteral("NUM"));
  panes_[kScroll]->setText(QStringLiteral("SCRL"));
  ShowLockKeys(false, false, false);
}

void StatusPanes::SetText(int pane, const QString& text) {
  // A temporary message set on the bar would hide this pane, so it is cleared before the new text
  // goes in.
  if (pane == kMessage) bar_->clearMessage();
  panes_[pane]->setText(text);
}

QString StatusPanes::Text(int pane) const { return panes_[pane]->text(); }

void StatusPanes::PaintSwatch(uint32_t color) {
  swatchPainted_ = true;
  // Drops the top byte, so 0xFF0000C8 is kept as 0x0000C8, a red of 200.
  swatchColor_ = color & 0xFFFFFFu;
  QPalette palette = panes_[kSwatch]->palette();
  palette.setColor(QPalette::Window, QColor(ColorR(color), ColorG(color), ColorB(color)));
  panes_[kSwatch]->setPalette(palette);
}

void StatusPanes::ShowReadout(const KnotReadout& readout) {
  SetText(kMessage, QString::fromStdString(readout.message));
  if (readout.clearLoadPane) SetText(kTime, QString());
  if (readout.paintSwatch) PaintSwatch(readout.swatchColor);
}

void StatusPanes::ShowDesignStatus(const CDemoDoc& doc, double seconds) {
  // Without a valid image the size pane keeps its earlier text, while type and time are still
  // updated.
  if (const DesignImage* image = doc.Image(); image && image->IsValid()) {
    SetText(kImageSize, QString::fromStdString(FormatReadout(kImageSizeStatus, image->GetWidth(),
                                                             image->GetHeight(), image->GetBpp())));
  }
  const std::string label = TypeLabel(TypeFromPath(doc.path));
  SetText(kFileType, QString::fromStdString(label.substr(0, 3)));
  SetText(kTime, QString::fromStdString(FormatReadout(kLoadTimeStatus, seconds)));
}

void StatusPanes::ShowProgress(int percent) {
  SetText(kTime, QString::fromStdString(FormatReadout("%d %%", percent)));
}

void StatusPanes::ShowLockKeys(bool caps, bool num, bool scroll) {
  const bool on[3] = {caps, num, scroll};
  // Relies on kCaps, kNum and kScroll following one another in the enum.
  for (int i = 0; i < 3; ++i) panes_[kCaps + i]->setEnabled(on[i]);
}

}  // namespace nilgo
