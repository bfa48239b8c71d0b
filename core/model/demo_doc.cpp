#include "core/model/demo_doc.h"

#include <algorithm>

namespace nilgo {

CDemoDoc::CDemoDoc() = default;

void CDemoDoc::SetBackground(std::unique_ptr<DesignImage> image) {
  layers_[0].image = std::move(image);
  if (activeLayer == 0 && layers_[0].image && layers_[0].image->IsIndexed())
    RebuildColorCard();
  else
    RefreshColorCardList();
  UpdateAllViews(kHintSizeOrZoom);
}

uint8_t CDemoDoc::GetKnot(int x, int y) const {
  const DesignImage* image = Image();
  return image ? image->GetPixelIndex(x, y) : 0;
}

void CDemoDoc::SetKnot(int x, int y, uint8_t index) {
  if (DesignImage* image = Image()) image->SetPixelIndex(x, y, index);
}

void CDemoDoc::SetCardColor(int index, uint32_t color) {
  DesignImage* image = Image();
  if (!image || index < 0 || index >= kPaletteSize) return;
  image->colorCard[index].SetC(color);
  image->SetPaletteColorValue(index, color);
  UpdateAllViews(kHintAll);
  UpdateAllViews(kHintColorCard);
}

int CDemoDoc::AddColor(uint32_t color) {
  DesignImage* image = Image();
  if (!image || !image->IsIndexed()) return -1;
  for (int i = 0; i < kPaletteSize; ++i) {
    // A slot marked empty that knots still use is taken: a new colour there would recolour them.
    if (image->colorCard[i].IsEnable() || image->colorCard[i].knotCount > 0) continue;
    image->colorCard[i].SetC(color);
    image->SetPaletteColorValue(i, color);
    return i;
  }
  return -1;
}

void CDemoDoc::RebuildColorCard(const ProgressFn& progress) {
  if (DesignImage* image = Image()) image->RebuildColorCard(progress);
  RefreshColorCardList();
}

void CDemoDoc::RefreshColorCardList() {
  const DesignImage* image = Image();
  // A slot is on the card when it holds a colour or when knots of the design use it: knots on
  // a slot marked empty are still knots of the carpet, and the card, the counts, the
  // colour-priority text and its import must all see them. In a floating layer an empty slot
  // is a hole through which the design shows, not a colour.
  const bool background = activeLayer == 0;
  auto enabled = [&](int i) {
    return image && image->IsIndexed() &&
           (image->colorCard[i].IsEnable() || (background && image->colorCard[i].knotCount > 0));
  };
  std::array<bool, kPaletteSize> listed{};
  std::vector<int> rows;
  rows.reserve(kPaletteSize);
  for (const int i : colorCardList_) {
    if (i < 0 || i >= kPaletteSize || listed[i] || !enabled(i)) continue;
    listed[i] = true;
    rows.push_back(i);
  }
  for (int i = 0; i < kPaletteSize; ++i)
    if (enabled(i) && !listed[i]) rows.push_back(i);
  colorCardList_ = std::move(rows);
  ActiveSlot().RebuildActiveColors();
  TrackActiveColor(lastActiveColor_);
  UpdateAllViews(kHintColorCard);
}

bool CDemoDoc::CheckColorNumbering(Prompt& prompt) const {
  for (size_t n = 0; n < colorCardList_.size(); ++n) {
    if (colorCardList_[n] != int(n)) {
      prompt.Message(kColorNumberingMessage);
      return false;
    }
  }
  return true;
}

bool CDemoDoc::TopRowLegendValid() const {
  const DesignImage* image = Background();
  return image && image->TopRowLegendValid();
}

int CDemoDoc::NearestCardColor(uint32_t color, int layer) const {
  const LayerSlot& slot = Slot(layer);
  if (!slot.image || !slot.image->IsIndexed()) return -1;
  return nilgo::NearestCardColor(color, *slot.image, slot.activeColors, metric);
}

int CDemoDoc::SampleCardColor(int index, const DesignImage& picture, bool interiorOnly) {
  const DesignImage* image = Image();
  if (!image) return 0;
  const SampledColor sampled = SampleColorFromPicture(*image, index, picture, interiorOnly);
  if (sampled.knots > 0) SetCardColor(index, sampled.color);
  return sampled.knots;
}

void CDemoDoc::TrackActiveColor(uint32_t activeColor) {
  lastActiveColor_ = activeColor;
  currentColorIndex = NearestCardColor(activeColor);
}

void CDemoDoc::RecordUndoSnapshot(bool evenWithLayer) {
  if (activeLayer > 0 && !evenWithLayer) return;
  const int level = undo.Level();
  const DesignImage* image = Background();
  if (!image || !image->IsValid()) {
    undo.Record(DesignImage{});  // forgets the redo states all the same
    return;
  }
  undo.Record(*image);
  // A full history let its oldest state go: the orders move down with the states.
  if (level == UndoHistory::kSlots) {
    std::rotate(undoCardLists_.begin(), undoCardLists_.begin() + 1, undoCardLists_.end());
    std::rotate(undoStateNumbers_.begin(), undoStateNumbers_.begin() + 1,
                undoStateNumbers_.end());
  }
  undoCardLists_[size_t(undo.Level() - 1)] = colorCardList_;
  // The state before the change goes into the history with its number; the change that
  // follows (SetModifiedFlag) gives the design a new one, even if it happens to look like an
  // older state.
  undoStateNumbers_[size_t(undo.Level() - 1)] = stateNumber_;
  changeAfterSnapshot_ = true;
}

bool CDemoDoc::CanUndo() const { return HasDesign() && activeLayer == 0 && undo.CanUndo(); }

bool CDemoDoc::CanRedo() const { return HasDesign() && activeLayer == 0 && undo.CanRedo(); }

bool CDemoDoc::Undo() {
  if (!CanUndo() || !undo.Undo(*Background())) return false;
  colorCardList_.swap(undoCardLists_[size_t(undo.Level())]);
  std::swap(stateNumber_, undoStateNumbers_[size_t(undo.Level())]);
  RefreshAfterExchange();
  return true;
}

bool CDemoDoc::Redo() {
  const int level = undo.Level();
  if (!CanRedo() || !undo.Redo(*Background())) return false;
  colorCardList_.swap(undoCardLists_[size_t(level)]);
  std::swap(stateNumber_, undoStateNumbers_[size_t(level)]);
  RefreshAfterExchange();
  return true;
}

bool CDemoDoc::IsModified() const {
  return recordDiffers_ || stateNumber_ != savedStateNumber_;
}

void CDemoDoc::SetModifiedFlag(bool modified) {
  if (!modified) {
    savedStateNumber_ = stateNumber_;
    recordDiffers_ = false;
    changeAfterSnapshot_ = false;
  } else if (changeAfterSnapshot_ || stateNumber_ == savedStateNumber_) {
    // The first change after a snapshot, or a change with none before it (a new design, a
    // recovered one) that leaves the saved state, is a new state; the further marks of the
    // same change (every dab of a stroke) keep its number.
    stateNumber_ = StateNumber();
    changeAfterSnapshot_ = false;
  }
}

void CDemoDoc::MarkRecordChanged() {
  recordDiffers_ = true;
  SetModifiedFlag(true);
}

void CDemoDoc::RefreshAfterExchange() {
  if (Background()->IsIndexed())
    RebuildColorCard();
  else
    RefreshColorCardList();
  UpdateAllViews(kHintSizeOrZoom);
}

std::string CDemoDoc::UndoMenuText() const {
  // A right-to-left embedding mark first, so the count stays beside the word.
  return "\u202B" "برگشت (" + std::to_string(undo.Level()) + ")\tCtrl+Z";
}

unsigned CDemoDoc::HeightCm() const {
  const DesignImage* image = Background();
  if (!image || !image->IsValid()) return 0;
  return unsigned(image->GetHeight()) * 100u / unsigned(image->GetYDPM());
}

unsigned CDemoDoc::WidthCm() const {
  const DesignImage* image = Background();
  if (!image || !image->IsValid()) return 0;
  return unsigned(image->GetWidth()) * 100u / unsigned(image->GetXDPM());
}

double CDemoDoc::Sections(int pointPerMoqat) const {
  const DesignImage* image = Background();
  if (!image || !image->IsValid() || pointPerMoqat <= 0) return 0;
  return double(image->GetWidth()) * image->GetHeight() / pointPerMoqat;
}

void CDemoDoc::AddObserver(DocumentObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void CDemoDoc::RemoveObserver(DocumentObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CDemoDoc::UpdateAllViews(int hint, KnotBox box) const {
  const DocumentChange change{hint, box};
  for (DocumentObserver* observer : std::vector<DocumentObserver*>(observers_))
    observer->OnDocumentChanged(*this, change);
}

}  // namespace nilgo
