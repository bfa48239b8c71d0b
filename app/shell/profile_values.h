#pragma once
// The values the program keeps in the user's profile store (company key "Qalmarz"): the main
// window's place ("Screen"), a few options ("Options", "General"), the weaving rates of the
// weaver's figures ("Weaving") and the text tool's first settings ("TextTool"). Everything else lives in the settings file.
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "core/imaging/text_record.h"
#include "core/photo/weaving_figures.h"

class QSettings;

namespace nilgo {

// The store itself; tests point it elsewhere through the usual XDG variables.
QSettings& ProfileStore();

// --- "Screen" ------------------------------------------------------------------------------
// The rectangle stored by the last run, applied only when none of its four values is 0 (the
// defaults 0, 0, 850, 650 therefore leave the window where the system puts it).
std::optional<QRect> StoredWindowRect();
struct ScreenValues {
  bool maximized = false;
  std::optional<QRect> rect;  // written only when the window is neither maximized nor minimized
};
// What closing writes for a window with this frame: its left edge no further right than the
// screen's width less 100 pixels and its top no lower than the screen's height less 100, so a
// window dragged almost off the screen comes back where it can be grabbed.
ScreenValues ScreenValuesAtExit(bool maximized, bool minimized, const QRect& frame,
                                const QSize& screen);
void WriteScreenValues(const ScreenValues& values);

// --- the bars and docking windows, as the window system left them at the last exit ---------
QByteArray ReadBarState();
void WriteBarState(const QByteArray& state);

// --- "Options" and "General" ----------------------------------------------------------------
struct GeneralValues {
  int rawOptions = 0;
  int jpegOptions = 0;
  int docType = 0;    // image type of the last design saved through the save dialog
  int menuStyle = 1;  // 0 standard, 1 modern
};
GeneralValues ReadGeneralValues();
void WriteGeneralValues(const GeneralValues& values);

// --- "Weaving": the rates of the weaver's figures, each at its default when missing or out
// of range (knots a day and hours a day above 0, seconds a change 0 or more) ---------------
WeavingRates ReadWeavingRates();
void WriteWeavingRates(const WeavingRates& rates);

// --- "TextTool" (read at start-up, never written) -------------------------------------------
// The text tool's first settings: the record's own defaults, overridden by whatever the profile
// holds. The text height has no profile value and keeps its default.
TextRecord ReadTextToolSettings();

}  // namespace nilgo
