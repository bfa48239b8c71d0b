#pragma once
// A number box of the settings sheet with the range it accepts written beside it, the range
// the page refuses values outside of.
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "core/print/print_format.h"
#include "core/print/print_setting_limits.h"
#include "core/print/print_texts.h"

namespace nilgo {

inline QHBoxLayout* WithRangeHint(QWidget* box, int32_t CarpetSettings::* field) {
  const PrintSettingRange& range = PrintRangeOf(field);
  auto* hint = new QLabel(QString::fromStdString(FormatText(
                              kSettingRangeHintFormat, "", int(range.least), int(range.most))),
                          box->parentWidget());
  hint->setObjectName(box->objectName() + QStringLiteral("Range"));
  auto* row = new QHBoxLayout;
  row->addWidget(box);
  row->addWidget(hint);
  row->addStretch(1);
  return row;
}

}  // namespace nilgo
