#pragma once
// The print commands of a design: the plain picture, the coded map, the checkered and the
// traditional maps, the colour card and the two reports. Each opens the job's print preview
// over the design's view; all but the picture first check the colour numbering, and the coded
// map asks for its range of rows and knots.
#include <functional>

#include "core/print/print_rules.h"
#include "app/print/job_page_setup.h"
#include "qtprint/page_setup.h"

class QPrinter;
class QWidget;

namespace nilgo {

class CDemoDoc;
class CDlgCodingSettingWindow;
class DialogRunner;
class PrintPreviewWindow;
class Prompt;
struct CarpetSettings;
struct CodedMapRange;

// The open previews among root's windows: closed (a new page set-up is coming), or laid out
// again with the settings just confirmed.
void ClosePrintPreviews(QWidget* root);
void RefreshPrintPreviews(QWidget* root);

// Opens the preview of the plain picture print over parent; the window closes with parent.
// Every dialog of the jobs (the range, help, the print dialog) is asked through dialogs.
PrintPreviewWindow* PrintPicturePreview(QWidget* parent, const CDemoDoc& doc,
                                        const CarpetSettings& settings, DialogRunner& dialogs);

// The coded map: the colour-numbering check (its message through prompt, and no job when it
// fails), then the range dialog (no job when it is cancelled), then the preview. askRange
// runs the dialog; by default it is shown modally.
// The range confirmed in the dialog is written to chosen when it is given.
PrintPreviewWindow* PrintCodedMapPreview(
    QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings, Prompt& prompt,
    DialogRunner& dialogs, const std::function<bool(CDlgCodingSettingWindow&)>& askRange = {},
    CodedMapRange* chosen = nullptr);

// The colour card, the palette report, the brief report, the checkered map or the traditional
// map (kind kPrint…): the colour-numbering check (its message through prompt, and no job when
// it fails), then the preview. Null when the design cannot be printed so.
PrintPreviewWindow* PrintMapPreview(QWidget* parent, const CDemoDoc& doc,
                                    const CarpetSettings& settings, Prompt& prompt,
                                    DialogRunner& dialogs, int kind);

// The page of the settings sheet that belongs to a print kind; -1 for the plain picture,
// which has none.
int SettingsPageOfKind(int kind);

// The tool bar's print command: the job of the given kind (the coded map over range) straight
// through the print dialog, without a preview. A map that cannot be
// printed (not 8-bit, a floating layer, colours out of order) prints nothing. False when
// nothing was printed.
bool PrintDirectly(QWidget* parent, const CDemoDoc& doc, const CarpetSettings& settings,
                   Prompt& prompt, DialogRunner& dialogs, int kind, const CodedMapRange& range);

// The page set-up dialog, asked through dialogs, over the job's page set-up; true when it was
// confirmed, and setup then holds the choice.
bool RunPageSetupDialog(QWidget* parent, DialogRunner& dialogs, PageSetup& setup);

}  // namespace nilgo
