#pragma once
// The settings page of the carpet and its yarn kinds: knots per section, the five kinds with
// short name, tex, knot length, the knot weight that follows them as they are typed, and price
// per kilo; the dyeing price and the largest dye-lot weight. The core page model reads the
// typed numbers and refuses a lot weight that is not above zero.
#include <QWidget>
#include <array>

#include "core/colorcard/yarn_stats.h"

class QLabel;
class QLineEdit;

namespace nilgo {

class CarpetPage : public QWidget {
  Q_OBJECT
 public:
  explicit CarpetPage(QWidget* parent = nullptr);

  void Load(const CarpetSettings& settings);
  // Stores every value; false, with the refusal said and nothing stored, when the core model
  // refuses them.
  bool Store(CarpetSettings& settings, Prompt& prompt) const;
  // The page model with the boxes' texts as typed.
  CarpetSettingsPage Typed() const;
  QLabel* WeightLabel(int kind) const { return rows_[size_t(kind)].weight; }

 private:
  struct Row {
    QLineEdit *name, *tex, *knotLength, *price;
    QLabel* weight;
  };
  void ShowWeights();

  CarpetSettings loaded_;
  QLineEdit* knotsPerSection_;
  std::array<Row, kYarnKindCount> rows_{};
  QLineEdit* dyeingPrice_;
  QLineEdit* maxPlateSize_;
};

}  // namespace nilgo
