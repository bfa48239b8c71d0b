#pragma once
// Command ids of the main window's menus and tool bars. Tool bars list their buttons by id, so
// the ids stay as the numbers the program has always used; the drawing tools are in
// tools/tool_ids.h.
namespace nilgo {

enum CommandId : int {
  // Application commands.
  kCmdNew = 57600,
  kCmdOpen = 57601,
  kCmdClose = 57602,
  kCmdSave = 57603,
  kCmdSaveAs = 57604,
  kCmdSaveCopy = 57605,
  kCmdPrintSetup = 57606,
  kCmdPrint = 57609,
  kCmdPrintPreview = 33400,
  kCmdPrintCodedMap = 33401,
  kCmdPrintColorCard = 33402,
  kCmdPrintPaletteReport = 33403,
  kCmdPrintBriefReport = 33404,
  kCmdPrintCheckeredMap = 33405,
  kCmdPrintTraditionalMap = 33406,
  kCmdExit = 57665,
  kCmdAbout = 57664,
  kCmdSample = 33061,
  kCmdCloseAll = 32791,
  kCmdDataFolder = 33185,
  kCmdProgramFolder = 33060,
  kCmdHelp = 33107,
  kCmdWebSite = 33043,
  // Edit commands (their actions come with the design).
  kCmdCopy = 57634,
  kCmdPaste = 57637,
  kCmdUndo = 57643,
  kCmdRedo = 57644,
  kCmdZoomIn = 32786,
  kCmdZoomOut = 32788,
  kCmdZoomNormal = 32787,
  // Main window commands.
  kCmdCarpetSettings = 33111,
  kCmdPrintSettings = 33191,
  kCmdGeneralSettings = 33273,
  kCmdResetSettings = 33275,
  kCmdCapture = 32789,
  kCmdSelectSource = 32824,
  kCmdAcquire = 32825,
  kCmdFullScreen = 32872,
  kCmdMenuStandard = 32846,
  kCmdMenuModern = 32847,
  kCmdStandardBar = 59392,
  kCmdStatusBar = 59393,
  kCmdHistogram = 32876,
  kCmdSpectrumBox = 33066,
  kCmdLayerManager = 33223,
  kCmdActiveColor = 33104,
  kCmdRemoveColorMask = 33105,
  kCmdCascade = 57650,
  kCmdTile = 57651,
  // Option bar controls.
  kCtlPenSize = 33156,
  kCtlMagicPenSize = 33161,
  kCtlStampWidth = 33276,
  kCtlStampHeight = 33279,
  kCtlStampScale = 33278,
  kCtlFillTolerance = 33163,
  kCtlSelectRect = 33161,
  kCtlSelectFree = 33162,
};

}  // namespace nilgo
