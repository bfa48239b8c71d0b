#pragma once
// The edit and layer commands of a design as menu texts and availability tests; what they do
// lives in the document (undo), in clip_data (copy) and in floating_layer (paste, merge,
// discard).
#include "core/model/demo_doc.h"

namespace nilgo {

inline constexpr char kUndoMenuText[] = "&برگشت";
inline constexpr char kRedoMenuText[] = "انجام دوباره";
inline constexpr char kCopyMenuText[] = "&كپي";
inline constexpr char kPasteMenuText[] = "&بازيابي";
inline constexpr char kLayersBarTitle[] = "مدیریت لایه";
inline constexpr char kLayerColumnTitle[] = "لایه";
inline constexpr char kBackgroundLayerName[] = "زمینه";
inline constexpr char kAddedLayerName[] = "لایه افزوده";
inline constexpr char kDiscardLayerText[] = "حذف لایه اضافه";
inline constexpr char kMergeLayerText[] = "چسباندن لایه اضافه";
// The status line while a pasted layer waits to be merged or discarded.
inline constexpr char kMergeOrDiscardPrompt[] = "چسباندن یا لغو لایه را انتخاب کنید";
// Operations that need the design itself refuse with this while the pasted layer is active.
inline constexpr char kChooseBackgroundFirst[] = "ابتدا لایه زمینه را انتخاب کنید";

// Undo and redo: CDemoDoc::CanUndo and CanRedo. Copy: CanCopyDesign. Paste is always offered.
// Merge and discard: the layers bar lists more than the design, i.e. a pasted layer exists.
bool CanMergeOrDiscardLayer(const CDemoDoc& doc);

}  // namespace nilgo
