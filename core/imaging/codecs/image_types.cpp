/*
 * Turns a file name into a type id, and a type id into dialog rows, a label, a save permission and
 * a statement of what the format keeps. A path goes through ExtensionOf and TypeFromExtension,
 * which searches a table of prefixes; the id that comes out is then looked up by RowOfType in the
 * separate table of filter rows. The two tables and the switch in KeepingOfType are linked only by
 * the ids, so a new type has to be entered in each of them.
 */
#include "core/imaging/codecs/image_types.h"

#include <array>

#include "core/util/text.h"

namespace nilgo {

namespace {

// The name must be lower case, because the extension is lowered before the comparison. The first
// match wins, so a name that begins with another entry's name would have to stand before it.
struct ExtensionName {
  std::string_view name;
  int type;
};

// Names are compared over their own length, so "nk" (two characters) claims every extension
// starting with it, and "jpe" covers "jpeg".
constexpr std::array kExtensionNames{
    ExtensionName{"bmp", kTypeBmp},  ExtensionName{"gif", kTypeGif},
    ExtensionName{"jpg", kTypeJpeg}, ExtensionName{"jpe", kTypeJpeg},
    ExtensionName{"jfi", kTypeJpeg}, ExtensionName{"png", kTypePng},
    ExtensionName{"ico", kTypeIco},  ExtensionName{"cur", kTypeIco},
    ExtensionName{"tif", kTypeTiff}, ExtensionName{"tga", kTypeTga},
    ExtensionName{"pcx", kTypePcx},  ExtensionName{"wbm", kTypeWbmp},
    ExtensionName{"wmf", kTypeWmf},  ExtensionName{"emf", kTypeWmf},
    ExtensionName{"jp2", kTypeJp2},  ExtensionName{"j2k", kTypeJp2},
    ExtensionName{"jpc", kTypeJpc},  ExtensionName{"j2c", kTypeJpc},
    ExtensionName{"pgx", kTypePgx},  ExtensionName{"pnm", kTypePnm},
    ExtensionName{"pgm", kTypePnm},  ExtensionName{"ppm", kTypePnm},
    ExtensionName{"ras", kTypeRas},  ExtensionName{"mng", kTypeMng},
    ExtensionName{"jng", kTypeMng},  ExtensionName{"ska", kTypeSka},
    ExtensionName{"nk", kTypeCarpetFile}, ExtensionName{"dkb", kTypeTextDesign},
};

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

int TypeFromExtension(std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  const std::string lower = AsciiLower(ext);
  for (const ExtensionName& entry : kExtensionNames) {
    // The entry has to be the prefix, not the extension: "tiff" matches "tif", but "ti" matches
    // nothing, and neither does an empty extension.
    if (std::string_view(lower).starts_with(entry.name)) return entry.type;
  }
  return kTypeNone;
}

std::string ExtensionOf(std::string_view path) {
  size_t nameStart = 0;
  // i stays one past the character under test, so the unsigned counter stops at 0 without wrapping
  // and is already the start of the name. Without a separator the whole path is the name.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) {
      nameStart = i;
      break;
    }
  }
  const std::string_view name = path.substr(nameStart);
  // Searching the name alone keeps a folder's dot out: "a.b/c" gives "", "x.tar.BMP" gives "bmp",
  // and a trailing dot gives "".
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return AsciiLower(name.substr(dot + 1));
}

int TypeFromPath(std::string_view path) { return TypeFromExtension(ExtensionOf(path)); }

const std::vector<FileFilterRow>& AllFilterRows() {
  // Built on the first call and constant afterwards, so the row pointers RowOfType hands out stay
  // valid.
  static const std::vector<FileFilterRow> rows{
      {kAllSupportedFilesType, true, true, "Supported files",
       "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;"
       "*.jp2;*.jbg;*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;"
       "*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf;"
       "*.nk"},
      {kTypeBmp, true, true, "BMP files", "*.bmp"},
      {kTypeGif, true, true, "GIF files", "*.gif"},
      {kTypeJpeg, true, true, "JPG files", "*.jpg;*.jpeg"},
      {kTypePng, true, true, "PNG files", "*.png"},
      // No MNG writer is at hand, so the row is offered for opening only.
      {kTypeMng, true, false, "MNG files", "*.mng;*.jng;*.png"},
      {kTypeIco, true, true, "ICO CUR files", "*.ico;*.cur"},
      {kTypeTiff, true, true, "TIF files", "*.tif;*.tiff"},
      {kTypeTga, true, true, "TGA files", "*.tga"},
      {kTypePcx, true, true, "PCX files", "*.pcx"},
      {kTypeWbmp, true, true, "WBMP files", "*.wbmp"},
      {kTypeWmf, true, false, "WMF EMF files", "*.wmf;*.emf"},
      {kTypeJp2, true, true, "JP2 files", "*.j2k;*.jp2"},
      {kTypeJpc, true, true, "JPC files", "*.j2c;*.jpc"},
      {kTypePgx, true, true, "PGX files", "*.pgx"},
      {kTypeRas, true, true, "RAS files", "*.ras"},
      {kTypePnm, true, true, "PNM files", "*.pnm;*.pgm;*.ppm"},
      {kTypeSka, true, true, "SKA files", "*.ska"},
      {kTypeCarpetFile, true, true, "NilgoCarpet files (*.nk)", "*.nk"},
  };
  return rows;
}

namespace {
const FileFilterRow* RowOfType(int type) {
  // The table does hold a row with this id, but it is no single format; finding it would make
  // CanSaveType(-1) true.
  if (type == kAllSupportedFilesType) return nullptr;
  for (const FileFilterRow& row : AllFilterRows()) {
    if (row.type == type) return &row;
  }
  return nullptr;
}
}  // namespace

std::vector<FileFilterRow> FilterRows(bool forSave) {
  std::vector<FileFilterRow> rows;
  for (const FileFilterRow& row : AllFilterRows()) {
    if (forSave ? row.save : row.open) rows.push_back(row);
  }
  return rows;
}

bool CanSaveType(int type) {
  const FileFilterRow* row = RowOfType(type);
  return row != nullptr && row->save;
}

const char* TypeLabel(int type) {
  const FileFilterRow* row = RowOfType(type);
  return row != nullptr ? row->label : "";
}

DesignKeeping KeepingOfType(int type) {
  switch (type) {
    case kTypeBmp: case kTypeGif: case kTypeIco: case kTypeTiff: case kTypeTga:
    case kTypePcx: case kTypeRas: case kTypeSka: case kTypeCarpetFile:
      return DesignKeeping::Palette;
    case kTypeWbmp: case kTypePgx:
      return DesignKeeping::Nothing;
    // Ids without a case land here, 0 included, so a new palette format must be listed above.
    default:
      return DesignKeeping::Colours;
  }
}

}  // namespace nilgo
