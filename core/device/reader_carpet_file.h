#pragma once
// Filling a first- or second-generation reader: the design as the carpet file "carpetfile.nk"
// in the temporary folder, which the maker's sender program takes to the device.
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"

namespace nilgo {

inline constexpr char kReaderCarpetFileName[] = "carpetfile.nk";
inline constexpr char kSenderProgramName[] = "QZProgrammer.exe";
inline constexpr char kCarpetFileOpenError[] = "Error on Opening file";
inline constexpr char kSenderStartError[] = "Cannot run send program";
// The sender ended before a new one starts gets this long to let go of the device.
inline constexpr int kSenderRestartWaitMs = 500;

// What keeps the background design from a carpet file (no indexed design, or one larger than
// the file's header can hold); empty when it can be written. The program's command and the
// tool's both ask it first.
std::string ReaderCarpetFileFault(const CDemoDoc& doc);

// The background design's knots with N = the entries of the colour-card list and the first 15
// characters of the Latin name; empty when ReaderCarpetFileFault names a fault.
std::vector<uint8_t> ReaderCarpetFile(const CDemoDoc& doc);

// Writes it as tempFolder/carpetfile.nk in one step; false with error when it cannot.
bool WriteReaderCarpetFile(const CDemoDoc& doc, const std::string& tempFolder,
                           std::string& path, std::string& error);

}  // namespace nilgo
