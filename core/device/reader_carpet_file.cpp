/*
 * Checks the background design, encodes it as a carpet file and stores that in a folder; the write
 * asks for a fault first, so encoding starts only after the check has passed.
 */
#include "core/device/reader_carpet_file.h"

#include "core/io/carpet_file.h"
#include "core/util/atomic_file.h"

namespace nilgo {

std::string ReaderCarpetFileFault(const CDemoDoc& doc) {
  const DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return "No indexed design to write";
  return CarpetFileFault(*image);
}

std::vector<uint8_t> ReaderCarpetFile(const CDemoDoc& doc) {
  const DesignImage* image = doc.Background();
  if (!image || !image->IsIndexed()) return {};
  return WriteCarpetFile(*image, doc.carpetNameLatin, int(doc.ColorCardList().size()));
}

bool WriteReaderCarpetFile(const CDemoDoc& doc, const std::string& tempFolder,
                           std::string& path, std::string& error) {
  // Set before the check, so the caller has the path even on failure; an empty folder gives the
  // bare file name.
  path = tempFolder.empty() || tempFolder.back() == '/' ? tempFolder + kReaderCarpetFileName
                                                        : tempFolder + "/" + kReaderCarpetFileName;
  // Replaces whatever text the caller left in error, which would otherwise count as a fault.
  error = ReaderCarpetFileFault(doc);
  if (!error.empty()) return false;
  const std::vector<uint8_t> bytes = ReaderCarpetFile(doc);
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace nilgo
