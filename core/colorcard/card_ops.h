#pragma once
// The commands of the colour-card window and of the design's colours menu: renumbering,
// removing unused colours, writing the top-row legend, taking colours from another open
// document, the mask and scroll flags, the tick commands and clicks on a swatch. Each command
// is one function over the document; the availability test the menus need sits beside it.
#include <cstdint>
#include <string>

#include "core/model/demo_doc.h"
#include "core/util/prompt.h"

namespace nilgo {

inline constexpr char kColorCardTitle[] = "كارت رنگ";
inline constexpr char kColorCardHelpTopic[] = "ColorPalette.htm";
// A new row shows this until its texts are written.
inline constexpr char kNewRowText[] = "--";
// Follows the code of a colour whose yarn is not the ordinary kind.
inline constexpr char kSpecialYarnMark[] = "*";

// Card menu and colours menu.
inline constexpr char kAutoScrollText[] = "اسکرال خودکار";
inline constexpr char kAddDesignColorsText[] = "اضافه كردن رنگهاي نقشه ";
inline constexpr char kDesignListHeadingText[] = ":ليست نقشه ها";
inline constexpr char kRemoveUnusedColorsText[] = "حذف رنگهاي بي استفاده از کارت رنگ";
inline constexpr char kWriteTopRowLegendText[] = "ثبت چيدمان در بالاي تصوير";
inline constexpr char kRenumberColorsText[] = "شماره گذاري مجدد";
inline constexpr char kTickMaskText[] = "ماسک رنگهاي تيک خورده";
inline constexpr char kMaskBlinkText[] = "تغییر رنگ ماسک";
inline constexpr char kColorPropertiesText[] = "مشخصات ";
inline constexpr char kColorsMenuText[] = "رنگها";
inline constexpr char kSelectedMaskText[] = "ماسک رنگهاي انتخاب شده";
inline constexpr char kExtractColorsText[] = "*** استخراج رنگها از فايل ديگر";
// The menu at the list's left edge.
inline constexpr char kTickAllText[] = "انتخاب همه ";
inline constexpr char kTickNoneText[] = "انتخاب هيچکدام";
inline constexpr char kInvertTicksText[] = "تعويض انتخاب";

// Refusals.
inline constexpr char kNotForFloatingLayerMessage[] = "این ابزار فعلا برای لایه فعال نیست";
inline constexpr char kCancelSelectionFirstMessage[] = "ابتدا محدوده انتخات شده را لغو کنید";
inline constexpr char kNoSuitablePictureMessage[] = "تصوير مناسب پيدا نشد";
inline constexpr char kChooseSuitablePictureMessage[] = "لطفا تصوير مناسب را انتخاب کنيد";
inline constexpr char kColorCardFullMessage[] =
    "کارت رنگ پر است: همه ۲۵۶ جای رنگ گرفته شده و رنگ تازه‌ای جا نمی‌گیرد";

// Where the extraction records how many interior knots each colour was sampled from: this
// section of the data folder's kColorImportFile (io/design_files.h).
inline constexpr char16_t kColorImportSection[] = u"Inport Code";

// The mask colour a blinking mask returns to when blinking stops.
inline constexpr uint32_t kMaskRed = MakeColor(255, 0, 0);

// Renumbering, the legend, the extraction and the mask need an 8-bit design.
bool IsIndexedDesign(const CDemoDoc& doc);

// Makes the codes follow the card order: row i gets palette index i, with its colour, name and
// kind, and every knot follows its colour, so each knot keeps the colour it shows. One undo
// step; refused while the floating layer is active. The ticks and list selections of the
// design are cleared.
//
// A knot on an index that has no row (an empty slot) has no code to follow. Such knots are not
// lost and do not block the command: each such index gets its own slot after the rows, still
// empty, so the knots keep what they were and renumbering again gives the same result.
bool RenumberColors(CDemoDoc& doc, Prompt& prompt);

// Empties every slot without knots, freeing it for AddColor. One undo step. Refused while the
// floating layer is active, and while a selection exists, because the knot counts then cover
// only the selected knots.
bool RemoveColorsWithoutKnots(CDemoDoc& doc, Prompt& prompt);

// Writes the card order into the top row: knot (i, top) := palette index of row i, for as
// many rows as the raster is wide. Written past the selection mask, because a legend cut by a
// selection would describe nothing. One undo step; refused while the floating layer is active.
bool WriteTopRowLegend(CDemoDoc& doc, Prompt& prompt);

// Gives each eligible colour of the design the mean colour that source shows under its
// interior knots (all its knots when it has no interior one) and records the interior counts
// under their codes in dataFolder's colorimportdata.ini. source is the last other open
// document's image; null when there is none, which is refused. One undo step. Refused while
// the floating layer is active, as every command that changes the card is.
bool ExtractColorsFromDesign(CDemoDoc& doc, const DesignImage* source,
                             const std::string& dataFolder, Prompt& prompt);

// Menu item of another open document: an 8-bit design adds its rows' colours, top first, into
// the free slots of this card; a picture whose size is the same whole multiple of the design's
// in both directions gives the first selected row its colour. A picture of another shape is
// refused. With no selected row a picture has no target entry: nothing changes and nothing is
// said, since the refusal text speaks of the picture, which is not at fault. Either change is
// one undo step. A card with no free slot says so and changes nothing; colours that do not fit
// after the free slots are filled are told the same way. Refused while the floating layer is
// active.
bool AddColorsOfDesign(CDemoDoc& doc, const CDemoDoc& other, Prompt& prompt);

// The three flags; each returns the new state and tells the views.
bool ToggleTickMask(CDemoDoc& doc);
// Switched off, the view stops its timer and paints the mask in kMaskRed again.
bool ToggleMaskBlink(CDemoDoc& doc);
// The window then tracks the current colour again (AutoScrollLines).
bool ToggleAutoScroll(CDemoDoc& doc);

// Lines the list scrolls to bring row into view, with firstVisible the first visible row:
// negative scrolls up. The list shows about 17 rows; the current colour lands 8 rows inside.
int AutoScrollLines(int firstVisible, int row);
// The row showing the current colour index, or -1.
int CurrentColorRow(const CDemoDoc& doc);

// The left-edge menu: tick every row, none, or turn every tick round.
void TickAllRows(CDemoDoc& doc);
void UntickAllRows(CDemoDoc& doc);
void InvertTicks(CDemoDoc& doc);
// A click on a row's check box.
void ToggleRowTick(CDemoDoc& doc, int row);

// A click on a row's swatch with the current drawing tool. The colour tick tool ticks the
// colour (unticks it with Alt or the right button); the pen and the fill give the entry the
// active colour (one undo step, every knot of the entry changes colour); the picker, and the
// pen or fill with Alt or the right button, make the entry's colour the active colour.
// Returns whether the swatch click was for this tool (other tools open the card menu).
bool ClickSwatch(CDemoDoc& doc, int row, int tool, bool altOrRight, uint32_t& activeColor);

}  // namespace nilgo
