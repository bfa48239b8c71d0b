#pragma once
// The dimensions dialog without its window: knots across, rows, density, the sizes in
// centimetres and every recalculation between them, with the text each box shows. The program
// binds its edit boxes to this state and calls the Edit methods only for the user's own typing
// (in Qt: textEdited, not textChanged); texts the state writes into other boxes must not come
// back as edits, or one change would ripple through the boxes.
#include <cstdint>
#include <string>
#include <string_view>

namespace nilgo {

inline constexpr char kDimensionsMenuText[] = "ابعاد و مشخصات";  // also the dialog's title
inline constexpr char kDimensionsToolTip[] = "تغيير ابعاد و مشخصات فرش\n ابعاد و مشخصات";
inline constexpr char kDimensionsHelpTopic[] = "resizewindow.htm";
inline constexpr char kDimensionsFileLabel[] = " پرونده";
inline constexpr char kDimensionsNameLabel[] = "نام فرش به فارسي";
inline constexpr char kDimensionsNameLatinLabel[] = "نام فرش به لاتين";
inline constexpr char kDimensionsIdentifierLabel[] = "مشخصه فرش";
inline constexpr char kDimensionsFrameLabel[] = "ابعاد";
inline constexpr char kKeepRatioLabel[] = "حفظ نسبت ";
inline constexpr char kKeepRealSizeLabel[] = "حفظ ابعاد واقعی";
inline constexpr char kInKnotsLabel[] = "به گره:";
inline constexpr char kKnotsTimesLabel[] = "*";
inline constexpr char kInCentimetresLabel[] = "به سانتيمتر:";
inline constexpr char kDensityLabel[] = "تراکم:";
inline constexpr char kDensityUnitLabel[] = "واحد تراکم:";
inline constexpr char kResizeMethodLabel[] = "الگوريتم تغییر اندازه: ";
inline constexpr char kSectionsFieldLabel[] = "تعداد مقاط:";
inline constexpr char kAreaLabel[] = "مساحت به متر مربع:";
inline constexpr char kDimensionsOkText[] = "تاييد";
inline constexpr char kDimensionsHelpText[] = "راهنما";
inline constexpr char kTopRowLegendValidText[] = "چيدمان بالاي تصوير معتبر است";
inline constexpr char kTopRowLegendInvalidText[] = "چيدمان بالاي تصوير معتبرنيست";

// The knot and row boxes take at most five characters.
inline constexpr int kKnotBoxMaxChars = 5;

// A blank new design, before the user changes it.
inline constexpr char kNewDesignName[] = "جديد";
inline constexpr char kNewDesignNameLatin[] = "New";
inline constexpr int kNewDesignWidth = 1000;
inline constexpr int kNewDesignHeight = 700;
inline constexpr unsigned kNewDesignDensity = 657;  // 46 knots in 7 cm

// The resize method last confirmed by the dimensions command, for the whole run of the program
// (never saved); it starts at the first entry. Only the dimensions command writes it.
int RememberedResizeMethod();
void RememberResizeMethod(int index);

// What the caller knows when it opens the dialog.
struct DimensionsOpening {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t density = 0;      // knots per metre
  double aspectRatio = 1.0;  // width ÷ height of the design; edits never change it
  bool keepRatio = false;
  std::string carpetName;
  std::string carpetNameLatin;
  std::string file;        // read-only
  std::string identifier;  // read-only, upper-case hexadecimal
  std::string legend;      // read-only line; empty for a new design
};

class DimensionsDialogState {
 public:
  DimensionsDialogState() = default;
  explicit DimensionsDialogState(const DimensionsOpening& opening) { Open(opening); }

  // Unit 0, the remembered resize method, keep real size off and every box filled from the
  // opening values.
  void Open(const DimensionsOpening& opening);

  // --- the user's edits; each reads the typed text first and recomputes at once ------------
  void EditWidthKnots(std::string_view text);
  void EditHeightKnots(std::string_view text);
  void EditWidthCm(std::string_view text);
  void EditHeightCm(std::string_view text);
  // A density below 1 knot per metre is ignored; the box keeps the typed text.
  void EditDensity(std::string_view text);
  void SelectUnit(int unit);
  void SetKeepRatio(bool on);
  void SetKeepRealSize(bool on);
  void SelectResizeMethod(int index);
  void EditCarpetName(std::string_view text) { carpetName_ = text; }
  void EditCarpetNameLatin(std::string_view text) { carpetNameLatin_ = text; }
  // The plan file knows the carpet's identifier; whoever has it fills the read-only line.
  void SetIdentifier(std::string text) { identifier_ = std::move(text); }

  // --- values ----------------------------------------------------------------------------
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint32_t Density() const { return density_; }
  double WidthCm() const { return widthCm_; }
  double HeightCm() const { return heightCm_; }
  double AspectRatio() const { return aspectRatio_; }
  bool KeepRatio() const { return keepRatio_; }
  bool KeepRealSize() const { return keepRealSize_; }
  int Unit() const { return unit_; }
  int ResizeMethod() const { return resizeMethod_; }
  const std::string& CarpetName() const { return carpetName_; }
  const std::string& CarpetNameLatin() const { return carpetNameLatin_; }
  const std::string& File() const { return file_; }
  const std::string& Identifier() const { return identifier_; }
  const std::string& Legend() const { return legend_; }

  // --- what the boxes show ---------------------------------------------------------------
  const std::string& WidthKnotsBox() const { return widthKnotsBox_; }
  const std::string& HeightKnotsBox() const { return heightKnotsBox_; }
  const std::string& WidthCmBox() const { return widthCmBox_; }
  const std::string& HeightCmBox() const { return heightCmBox_; }
  const std::string& DensityBox() const { return densityBox_; }
  const std::string& SectionsBox() const { return sectionsBox_; }
  const std::string& AreaBox() const { return areaBox_; }
  // Keep real size fixes the knot counts, so their boxes and the keep-ratio box are disabled.
  bool KnotBoxesEnabled() const { return !keepRealSize_; }
  bool KeepRatioEnabled() const { return !keepRealSize_; }

 private:
  void WidthCmFromKnots();
  void HeightCmFromKnots();
  void ShowDensity();
  void HeightFromWidth();
  void AfterCentimetreEdit();
  void ShowTotals();

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t density_ = 0;
  double widthCm_ = 0;
  double heightCm_ = 0;
  double aspectRatio_ = 1.0;
  bool keepRatio_ = false;
  bool keepRealSize_ = false;
  int unit_ = 0;
  int resizeMethod_ = 0;
  std::string carpetName_, carpetNameLatin_, file_, identifier_, legend_;
  std::string widthKnotsBox_, heightKnotsBox_, widthCmBox_, heightCmBox_, densityBox_;
  std::string sectionsBox_, areaBox_;
};

// The dialog as the new-design command opens it: 1000 × 700 knots at 657 knots per metre,
// keep ratio off, no file and no legend line.
DimensionsDialogState NewDesignState();

}  // namespace nilgo
