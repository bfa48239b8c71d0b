#pragma once
// The companion file of a design: the design file's full name followed by ".ini". It carries
// what a raster format cannot: the carpet's names, the 256 colour names and yarn kinds.
#include <cstdint>
#include <string>
#include <vector>

#include "model/demo_doc.h"

namespace nilgo {

inline std::string CompanionPath(const std::string& designPath) { return designPath + ".ini"; }

// Reads the companion of designPath into doc; missing files and keys give the defaults
// derived from the file name (or latinDefault for the Latin name, when given).
void ReadCompanion(CDemoDoc& doc, const std::string& designPath,
                   const std::string& latinDefault = {});

// The bytes of companionPath with the "Carpet Setting" keys of doc written in, keeping every
// other section and key already there. Nothing on disk changes.
bool BuildCompanion(const CDemoDoc& doc, const std::string& companionPath,
                    std::vector<uint8_t>& bytes, std::string& error);

// Writes those bytes; the file is replaced in one step, so a failed write leaves the old one.
bool WriteCompanion(const CDemoDoc& doc, const std::string& companionPath, std::string& error);

// Default Latin name: the ASCII letters and digits of the file title, "N" if none, at most 8.
std::string DefaultLatinName(const std::string& title);

}  // namespace nilgo
