#include "core/photo/picture_to_design.h"

namespace nilgo {

bool CanMakeDesignFromPicture(const CDemoDoc& doc) {
  return doc.HasDesign() && doc.activeLayer == 0 && !doc.Background()->IsIndexed();
}

bool MakeDesignFromPicture(CDemoDoc& doc, DesignImage design) {
  if (!CanMakeDesignFromPicture(doc) || !design.IsValid() || !design.IsIndexed()) return false;
  doc.RecordUndoSnapshot();
  doc.SetModifiedFlag();
  *doc.Background() = std::move(design);
  doc.RebuildColorCard();
  doc.UpdateAllViews(kHintSizeOrZoom);
  return true;
}

}  // namespace nilgo
