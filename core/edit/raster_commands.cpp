#include "core/edit/raster_commands.h"

#include "core/device/plan_file.h"
#include "core/model/demo_doc.h"

namespace nilgo {
namespace {

constexpr int kFloatingLayer = 1;
constexpr int kSingleSizeSide = 100;

// The shared frame of the shape commands: snapshot and modified mark before a change of the
// design, the kit's own error text on failure, and the refresh the layer needs afterwards.
bool RunOnActiveLayer(CDemoDoc& doc, Prompt& prompt,
                      const std::function<bool(DesignImage&)>& operation) {
  DesignImage* image = doc.Image();
  if (!image || !image->IsValid()) return false;
  if (doc.activeLayer == 0) {
    doc.RecordUndoSnapshot();
    doc.SetModifiedFlag();
  }
  const bool ok = operation(*image);
  if (!ok) prompt.Message(image->GetLastError());
  if (doc.activeLayer == kFloatingLayer) {
    // The design under the floating layer did not change, so its colour card stands.
    doc.UpdateAllViews();
  } else {
    doc.RebuildColorCard();
    doc.UpdateAllViews(kHintSizeOrZoom);
  }
  return ok;
}

}  // namespace

std::optional<DimensionsDialogState> OpenDimensions(const CDemoDoc& doc) {
  if (!doc.HasDesign()) return std::nullopt;
  const DesignImage& image = *doc.Background();
  DimensionsOpening opening;
  opening.width = image.GetWidth();
  opening.height = image.GetHeight();
  opening.density = uint32_t(image.GetYDPM());
  // The kept ratio is the single-precision quotient; the counts derived from it while editing
  // depend on that rounding, so it is not widened before dividing.
  opening.aspectRatio = float(image.GetWidth()) / float(image.GetHeight());
  // Only a raster of exactly 100 × 100 knots opens with its ratio free.
  opening.keepRatio =
      !(image.GetWidth() == kSingleSizeSide && image.GetHeight() == kSingleSizeSide);
  opening.carpetName = doc.carpetName;
  opening.carpetNameLatin = doc.carpetNameLatin;
  opening.file = doc.path;
  // The identifier that names the design's audio plans; a true-colour picture has none.
  if (image.IsIndexed()) opening.identifier = CarpetIdText(CarpetIdentifier(image));
  opening.legend = doc.TopRowLegendValid() ? kTopRowLegendValidText : kTopRowLegendInvalidText;
  return DimensionsDialogState(opening);
}

bool ApplyDimensions(CDemoDoc& doc, const DimensionsDialogState& confirmed) {
  if (!doc.HasDesign()) return false;
  bool changed = false;
  if (confirmed.CarpetName() != doc.carpetName ||
      confirmed.CarpetNameLatin() != doc.carpetNameLatin) {
    doc.carpetName = confirmed.CarpetName();
    doc.carpetNameLatin = confirmed.CarpetNameLatin();
    doc.MarkRecordChanged();
    changed = true;
  }
  DesignImage& image = *doc.Background();
  if (confirmed.Width() == image.GetWidth() && confirmed.Height() == image.GetHeight() &&
      int64_t(confirmed.Density()) == image.GetXDPM())
    return changed;
  // The snapshot comes first, so undo gives the old density back with the old knots. The
  // density is taken over even when the resample below fails: the user confirmed it.
  doc.RecordUndoSnapshot();
  doc.SetModifiedFlag();
  image.SetXDPM(int(confirmed.Density()));
  image.SetYDPM(int(confirmed.Density()));
  RememberResizeMethod(confirmed.ResizeMethod());
  // Whatever method the list shows, the resample is the bilinear one; a failure leaves the
  // raster and its card untouched, so there is nothing to recount.
  if (image.Resample(confirmed.Width(), confirmed.Height())) {
    if (doc.activeLayer == 0)
      doc.RebuildColorCard();
    else
      image.RebuildColorCard();
  }
  doc.UpdateAllViews(kHintSizeOrZoom);
  return true;
}

bool MirrorCommand(CDemoDoc& doc, Prompt& prompt) {
  return RunOnActiveLayer(doc, prompt, [](DesignImage& i) { return i.Mirror(); });
}

bool FlipCommand(CDemoDoc& doc, Prompt& prompt) {
  return RunOnActiveLayer(doc, prompt, [](DesignImage& i) { return i.Flip(); });
}

bool RotateLeftCommand(CDemoDoc& doc, Prompt& prompt) {
  return RunOnActiveLayer(doc, prompt, [](DesignImage& i) { return i.RotateLeft(); });
}

bool RotateRightCommand(CDemoDoc& doc, Prompt& prompt) {
  return RunOnActiveLayer(doc, prompt, [](DesignImage& i) { return i.RotateRight(); });
}

bool AddBorderCommand(CDemoDoc& doc, int left, int right, int top, int bottom,
                      Prompt& prompt) {
  return RunOnActiveLayer(doc, prompt, [&](DesignImage& i) {
    return i.Expand(left, top, right, bottom, MakeColor(255, 255, 255));
  });
}

}  // namespace nilgo
