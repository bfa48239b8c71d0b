#pragma once
// The spectrum box's place in the main window. The gradient editor with its steps and its
// colour picking fills it; until then the pane holds the space and the title the users know.
#include <QWidget>

namespace nilgo {

class SpectrumPane : public QWidget {
  Q_OBJECT
 public:
  explicit SpectrumPane(QWidget* parent = nullptr) : QWidget(parent) { setMinimumSize(160, 120); }
  QSize sizeHint() const override { return {220, 160}; }
};

}  // namespace nilgo
