#pragma once
// Which image type a file name stands for, and the filter rows of the open and save dialogs.
// The type follows from the extension alone; the dialogs, the status line ("BMP", "GIF", ...)
// and the save-as decision all read the one filter table below.
#include <string>
#include <string_view>
#include <vector>

#include "core/imaging/codecs/codec.h"

namespace nilgo {

// Type id of an extension (with or without its leading "."), compared without regard to case
// by prefix: each known name is compared over its own length against the start of the
// extension, so "jpeg" is JPEG, "tiff" is TIFF and anything starting with "nk" is the carpet
// file. 0 (kTypeNone) when nothing matches.
int TypeFromExtension(std::string_view ext);

// The text after the last "." of the file name (the folders of the path do not count),
// lower-cased; empty when the name has no ".".
std::string ExtensionOf(std::string_view path);

// Type id of a path's extension: TypeFromExtension(ExtensionOf(path)).
int TypeFromPath(std::string_view path);

inline constexpr int kAllSupportedFilesType = -1;

// One row of the file dialogs. Rows whose type has no reader or writer are still listed: the
// user may choose them, and the failure then comes with the codec's error text.
struct FileFilterRow {
  int type;  // kAllSupportedFilesType for the "Supported files" row
  bool open;
  bool save;
  const char* label;
  const char* pattern;
};

// Every row in dialog order.
const std::vector<FileFilterRow>& AllFilterRows();
// The rows of the open dialog (forSave false) or the save dialog (forSave true), in order.
std::vector<FileFilterRow> FilterRows(bool forSave);
// The save flag of the type's row; false for a type with no row (0, the text design).
bool CanSaveType(int type);
// The label of the type's row ("BMP files"); "" for a type with no row.
const char* TypeLabel(int type);

// What a type's file keeps of an 8-bit design: its knots as palette indices with the palette,
// only the colours of its knots (a true-colour file), or neither (one bit or grey levels).
enum class DesignKeeping { Palette, Colours, Nothing };
DesignKeeping KeepingOfType(int type);

}  // namespace nilgo
