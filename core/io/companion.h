#pragma once
// The companion file of a design: the design file's full name followed by ".ini". It carries
// what a raster format cannot: the carpet's names, the 256 colour names and yarn kinds.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/model/demo_doc.h"

namespace nilgo {

inline std::string CompanionPath(const std::string& designPath) { return designPath + ".ini"; }

// Reads the companion of designPath into doc, the file once; missing files and keys give the
// defaults derived from the file name (or latinDefault for the Latin name, when given). A
// companion that cannot be read gives the defaults too, and the reason is returned for the
// user (a companion far too large to be ours, kProfileTooLargeMessage); "" otherwise.
std::string ReadCompanion(CDemoDoc& doc, const std::string& designPath,
                          const std::string& latinDefault = {});

// The bytes of companionPath with the "Carpet Setting" keys of doc written in, keeping every
// other section and key already there, and the digest of designBytes, the design file the
// companion is saved with. Nothing on disk changes. False with error when the present
// companion cannot be read, as replacing it would lose its other sections.
bool BuildCompanion(const CDemoDoc& doc, const std::string& companionPath,
                    std::span<const uint8_t> designBytes, std::vector<uint8_t>& bytes,
                    std::string& error);

// A save replaces the design and then its companion, each in one rename; a process killed
// between the two renames leaves the new design, the old companion and the new companion still
// under its temporary name. Every companion records the digest of its design's bytes, so the
// pair can be told apart from a mix.
enum class CompanionMatch {
  kMatches,     // the companion was saved with these design bytes
  kCompleted,   // it was not, but the interrupted save's companion was, and now stands in place
  kUnrecorded,  // a companion of an older program, or none: nothing to compare
  kMismatch,    // saved with other design bytes (the design was changed by another program)
};

// Settles the companion of the design at designPath before it is read: completes a save that
// was interrupted between its two renames, and removes what interrupted saves of this design
// left behind, once their writer has ended (a live writer's save may still be under way).
CompanionMatch SettleCompanion(const std::string& designPath);

// The same for every design in folder that an interrupted save touched, and removes every other
// temporary file of an interrupted write there (settings files too) whose writer has ended.
// Start-up runs it over the folders the program itself writes into.
void SweepInterruptedSaves(const std::string& folder);

// Told when the companion belongs to other design bytes; %s is the design's file name.
inline constexpr char kCompanionMismatchMessage[] =
    "The colour names and yarn kinds of %s were saved with another version of the design and "
    "may not match its colours.";

// Default Latin name: the ASCII letters and digits of the file title, "N" if none, at most 8.
std::string DefaultLatinName(const std::string& title);

}  // namespace nilgo
