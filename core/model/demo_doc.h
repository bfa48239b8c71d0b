#pragma once
// One open design: its two layers (the design and a floating layer while pasting), the carpet
// record, the selection outline, the colour-card list order and the colour metric. Views and
// tool windows observe it and are told what changed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/color_mapping.h"
#include "core/imaging/design_image.h"
#include "core/model/layer_slot.h"
#include "core/model/undo_history.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kColorNumberingMessage[] =
    "شماره رنگها منظم نيست لطفا از منوي رنگها گزينه شماره گذاري مجدد را انتخاب و رنگها را با "
    "دقت بازبيني کنيد";
inline constexpr char kNoDescription[] = "بدون توضیحات";

// What a change touched, so views repaint only that.
enum UpdateHint : int {
  kHintAll = 0,            // redraw everything
  kHintKnots = 1,          // knots inside box changed
  kHintColorCard = 2,      // colour card values or list order changed
  kHintStrokeKnots = 3,    // a dab of a stroke in progress changed knots inside box; the colour
                           // card's counts are shown again when the stroke ends
  kHintOverlay = 4,        // only what is drawn over the knots changed (markers, outline)
  kHintSizeOrZoom = 1025,  // raster size or zoom changed: refit scroll area and frame
};

struct DocumentChange {
  int hint = kHintAll;
  KnotBox box{};
};

class CDemoDoc;

class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;
  virtual void OnDocumentChanged(const CDemoDoc& doc, const DocumentChange& change) = 0;
};

// The selection outline as knot points; x = -1 ends one outline and starts the next.
struct SelectionOutline {
  static constexpr int kMaxPoints = 4000;
  std::vector<KnotPoint> outline;
  int outlineStart = 0;
  KnotBox selectionBox{};  // all 0 when there is no box
  int outlineIsRect = 0;
  void Clear() { *this = SelectionOutline{}; }
};

class CDemoDoc {
 public:
  CDemoDoc();
  CDemoDoc(const CDemoDoc&) = delete;
  CDemoDoc& operator=(const CDemoDoc&) = delete;

  // --- layers -----------------------------------------------------------------------------
  LayerSlot& Slot(int layer) { return layers_[layer & 1]; }
  const LayerSlot& Slot(int layer) const { return layers_[layer & 1]; }
  LayerSlot& ActiveSlot() { return Slot(activeLayer); }
  const LayerSlot& ActiveSlot() const { return Slot(activeLayer); }
  // The active layer's image, or null.
  DesignImage* Image() { return ActiveSlot().image.get(); }
  const DesignImage* Image() const { return ActiveSlot().image.get(); }
  DesignImage* Background() { return layers_[0].image.get(); }
  const DesignImage* Background() const { return layers_[0].image.get(); }
  // Makes image the design (layer 0) and rebuilds its colour card when it is indexed.
  void SetBackground(std::unique_ptr<DesignImage> image);
  bool HasDesign() const { return Background() && Background()->IsValid(); }

  // --- knots and colour card (active layer) -------------------------------------------
  uint8_t GetKnot(int x, int y) const;
  // The counting knot write; views are told through NotifyKnots by whoever writes many.
  void SetKnot(int x, int y, uint8_t index);
  void SetCardColor(int index, uint32_t color);
  // Puts the colour in the lowest empty slot no knot uses and returns its index; a full card
  // is refused with -1 and nothing changes.
  int AddColor(uint32_t color);
  void RebuildColorCard(const ProgressFn& progress = {});
  // Rows keep their places, new colours are appended, slots that hold neither a colour nor
  // (in the background design) a knot leave; then the eligible colours and the current colour
  // are brought up to date.
  void RefreshColorCardList();
  const std::vector<int>& ColorCardList() const { return colorCardList_; }
  void SetColorCardList(std::vector<int> rows) { colorCardList_ = std::move(rows); }
  // Prints and device outputs need list order = palette order; says so and fails otherwise.
  bool CheckColorNumbering(Prompt& prompt) const;
  bool TopRowLegendValid() const;

  // --- colour mapping -----------------------------------------------------------------
  int NearestCardColor(uint32_t color, int layer) const;
  int NearestCardColor(uint32_t color) const { return NearestCardColor(color, activeLayer); }
  // Gives a card entry the colour a picture shows under its knots; returns the knot count.
  int SampleCardColor(int index, const DesignImage& picture, bool interiorOnly);
  // Current colour index := the card entry nearest to the active drawing colour.
  void TrackActiveColor(uint32_t activeColor);

  // --- undo ---------------------------------------------------------------------------
  // Called before every change of the design's raster; while the floating layer is active
  // nothing is recorded, unless evenWithLayer (the merge of the layer, itself one step).
  // The card order the user arranged is part of the step: undo brings it back with the codes.
  void RecordUndoSnapshot(bool evenWithLayer = false);
  bool CanUndo() const;
  bool CanRedo() const;
  // Exchange the design with the history's state, then rebuild the colour card of an indexed
  // design and redraw as after a change of size.
  bool Undo();
  bool Redo();
  // The undo command's menu text, with the number of steps that can be undone.
  std::string UndoMenuText() const;

  // --- sizes --------------------------------------------------------------------------
  // Whole centimetres, truncated, as the carpet record shows them.
  unsigned HeightCm() const;
  unsigned WidthCm() const;
  double Sections(int pointPerMoqat) const;

  // --- observers ----------------------------------------------------------------------
  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);
  void UpdateAllViews(int hint = kHintAll, KnotBox box = {}) const;
  void NotifyKnots(const KnotBox& box) const { UpdateAllViews(kHintKnots, box); }
  void NotifyStrokeKnots(const KnotBox& box) const { UpdateAllViews(kHintStrokeKnots, box); }
  // --- the file's state ----------------------------------------------------------------
  // The design differs from what its file holds: set by any change, by undo or redo leaving
  // the state last saved, cleared when they return to it. The carpet record is not in the
  // undo history, so a change of it keeps the design modified whatever undo does, until the
  // next save.
  bool IsModified() const;
  // true: the design (or its record) has just changed. false: it now matches its file, as
  // after a save or an open; undo and redo that come back to this state clear the mark again.
  void SetModifiedFlag(bool modified = true);
  // The carpet record (its names) changed: no undo or redo brings the saved state back.
  void MarkRecordChanged();

  int activeLayer = 0;
  std::string carpetName;
  std::string carpetNameLatin;
  std::string description = kNoDescription;
  std::string autosaveName;
  std::string title;
  std::string path;  // empty until opened from or saved to a file
  // For a design without a file that was made from one (a photo's design): the file its first
  // save proposes, beside the original and never over it.
  std::string proposedPath;
  double zoom = 1.0;
  SelectionOutline selection;
  int currentColorIndex = -1;
  // Colour-card view flags; they belong to the open document, never to its file.
  bool tickMaskShown = false;
  bool maskBlink = false;
  bool autoScroll = false;
  ColorMetric metric = ColorMetric::Components;
  UndoHistory undo;

 private:
  void RefreshAfterExchange();

  std::array<LayerSlot, 2> layers_;
  std::vector<int> colorCardList_;
  // The card order beside each state of the undo history, slot for slot.
  std::array<std::vector<int>, UndoHistory::kSlots> undoCardLists_;
  // Every state of the design gets a number of its own, so "the state last saved" is one
  // number to compare: the current state's, the one beside each slot of the undo history and
  // the saved one.
  uint64_t StateNumber() { return ++lastStateNumber_; }
  uint64_t lastStateNumber_ = 0;
  uint64_t stateNumber_ = 0;
  uint64_t savedStateNumber_ = 0;
  std::array<uint64_t, UndoHistory::kSlots> undoStateNumbers_{};
  bool recordDiffers_ = false;  // the carpet record changed since the last save
  bool changeAfterSnapshot_ = false;  // a snapshot was taken; its change is still to be marked
  uint32_t lastActiveColor_ = MakeColor(255, 255, 255);
  std::vector<DocumentObserver*> observers_;
};

}  // namespace nilgo
