#pragma once
// The bounded history of whole design states behind undo and redo: 64 slots and a level L.
// Slots 0 .. L-1 hold earlier states, oldest first; slot L, when filled, holds the state redo
// brings back, and the slots above it further redo states.
//
// Each state is exact (knots, palette with reserved bytes, selection, colour card with names
// and materials), but only the two states next to the level, the ones the next undo or redo
// swaps in, are kept whole. Every other state is kept compressed as its difference from its
// neighbour towards the level (an earlier state against the next later one, a redo state
// against the one before it), or whole and compressed when the neighbour has another size.
// A difference is always taken against a state the history holds, never against the caller's
// image, so a change made without a snapshot cannot spoil the stored states.
//
// So recording costs one comparison and one copy of the raster, and an undo or a redo one
// exchange and one copy, plus compression in proportion to what changed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/imaging/design_image.h"
#include "core/model/plane_delta.h"

namespace nilgo {

class UndoHistory {
 public:
  static constexpr int kSlots = 64;

  UndoHistory();
  ~UndoHistory();
  UndoHistory(UndoHistory&&) noexcept;
  UndoHistory& operator=(UndoHistory&&) noexcept;

  // Before a change of the design: when all 64 slots are in use the oldest state goes; the redo
  // states go; then, when the design holds a raster, a copy of it becomes slot L and L grows.
  void Record(const DesignImage& background);
  bool CanUndo() const { return level_ > 0; }
  bool CanRedo() const { return level_ < kSlots && IsFilled(level_); }
  // L := L - 1, then the current image and slot L's state change places. False when there is
  // nothing to undo.
  bool Undo(DesignImage& current);
  // The current image and slot L's state change places, then L := L + 1.
  bool Redo(DesignImage& current);
  int Level() const { return level_; }
  bool IsFilled(int slot) const;
  void Clear();

  // Bytes the stored states take: whole states by their buffers, the others compressed.
  size_t MemoryBytes() const;

 private:
  struct State {
    std::unique_ptr<DesignImage> whole;  // the states next to the level
    std::vector<uint8_t> serial;         // compressed whole state (neighbour of another size)
    std::vector<uint8_t> shell;          // with the planes below: a difference from a neighbour
    PlaneDelta pixels;
    PlaneDelta mask;
    bool IsFilled() const { return whole || !serial.empty() || !shell.empty(); }
    size_t MemoryBytes() const;
  };

  // Keeps slot's whole state as its difference from neighbour (which the history holds too).
  void Compact(int slot, const DesignImage& neighbour);
  // Brings slot's state back whole from neighbour, the state it was compacted against.
  bool Expand(int slot, const DesignImage& neighbour);
  void Release(int slot) { states_[slot] = State{}; }

  std::array<State, kSlots> states_;
  int level_ = 0;
};

}  // namespace nilgo
