#include "core/model/undo_history.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/imaging/image_serial.h"

namespace nilgo {

namespace {

bool SameShape(const DesignImage& a, const DesignImage& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBpp() == b.GetBpp();
}

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;
UndoHistory::UndoHistory(UndoHistory&&) noexcept = default;
UndoHistory& UndoHistory::operator=(UndoHistory&&) noexcept = default;

size_t UndoHistory::State::MemoryBytes() const {
  size_t bytes = serial.capacity() + shell.capacity() + pixels.MemoryBytes() + mask.MemoryBytes();
  if (whole)
    bytes +=
        sizeof(DesignImage) + whole->RawPixels().capacity() + whole->SelectionMask().capacity();
  return bytes;
}

bool UndoHistory::IsFilled(int slot) const {
  return slot >= 0 && slot < kSlots && states_[slot].IsFilled();
}

void UndoHistory::Clear() {
  for (int i = 0; i < kSlots; ++i) Release(i);
  level_ = 0;
}

size_t UndoHistory::MemoryBytes() const {
  size_t bytes = 0;
  for (const State& s : states_) bytes += s.MemoryBytes();
  return bytes;
}

void UndoHistory::Compact(int slot, const DesignImage& neighbour) {
  State& s = states_[slot];
  if (!s.whole) return;
  const DesignImage& image = *s.whole;
  State compact;
  if (SameShape(image, neighbour)) {
    compact.shell = SerializeImageShell(image);
    compact.pixels = DiffPlane(image.RawPixels(), neighbour.RawPixels(), image.Stride());
    if (image.SelectionIsValid())
      compact.mask =
          DiffPlane(image.SelectionMask(), neighbour.SelectionMask(), size_t(image.GetWidth()));
  } else {
    compact.serial = SerializeDesignImage(image);
  }
  s = std::move(compact);
}

bool UndoHistory::Expand(int slot, const DesignImage& neighbour) {
  State& s = states_[slot];
  if (s.whole || !s.IsFilled()) return true;
  std::string error;
  auto image = std::make_unique<DesignImage>();
  if (!s.serial.empty()) {
    if (!DeserializeDesignImage(s.serial, *image, error)) return false;
  } else {
    ImageShell shell;
    if (!ParseImageShell(s.shell, shell, error) || shell.width != neighbour.GetWidth() ||
        shell.height != neighbour.GetHeight() || shell.bpp != neighbour.GetBpp())
      return false;
    *image = neighbour;
    if (!ApplyPlaneDelta(s.pixels, std::span<uint8_t>(image->RawRow(0), shell.PlaneBytes()),
                         image->Stride()))
      return false;
    std::vector<uint8_t> mask;
    if (shell.hasMask) {
      // The neighbour's mask is the base of the difference; without one, a mask of zeros.
      mask = neighbour.SelectionIsValid() ? neighbour.SelectionMask()
                                          : std::vector<uint8_t>(shell.MaskBytes(), 0);
      if (!ApplyPlaneDelta(s.mask, mask, size_t(shell.width))) return false;
    }
    image->SetSelectionMask(std::move(mask), shell.selectionBox);
    ApplyImageShell(shell, *image);
  }
  image->SetLastError({});
  s = State{};
  s.whole = std::move(image);
  return true;
}

void UndoHistory::Record(const DesignImage& background) {
  if (level_ == kSlots) {
    // The oldest state goes; the next one was kept against a later state, so it stays valid.
    std::rotate(states_.begin(), states_.begin() + 1, states_.end());
    Release(kSlots - 1);
    level_ = kSlots - 1;
  }
  for (int i = level_; i < kSlots; ++i) Release(i);
  if (!background.IsValid()) return;
  if (level_ > 0) Compact(level_ - 1, background);
  states_[level_].whole = std::make_unique<DesignImage>(background);
  states_[level_].whole->SetLastError({});
  ++level_;
}

bool UndoHistory::Undo(DesignImage& current) {
  // The states next to the level are whole; anything else means a state could not be stored.
  if (level_ <= 0 || !states_[level_ - 1].whole) return false;
  // The redo state beyond the one about to be stored is kept against that one: the current.
  if (level_ < kSlots) Compact(level_, current);
  --level_;
  std::swap(current, *states_[level_].whole);
  // The earlier state was kept against the one now current.
  if (level_ > 0) return Expand(level_ - 1, current);
  return true;
}

bool UndoHistory::Redo(DesignImage& current) {
  if (!CanRedo() || !states_[level_].whole) return false;
  if (level_ > 0) Compact(level_ - 1, current);
  std::swap(current, *states_[level_].whole);
  ++level_;
  if (level_ < kSlots) return Expand(level_, current);
  return true;
}

}  // namespace nilgo
