// Arbitrary bytes as a settings file: every key must read, as its value or its default, and a
// key written into it must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/settings/carpet_settings.h"
#include "core/settings/private_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/nilgo-ini-fuzz-" + std::to_string(getpid()) + ".ini";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  nilgo::CarpetSettings settings;
  settings.LoadSettings(path);
  nilgo::CPrivateProfile ini(path);
  ini.GetString(u"Carpet Setting", u"ColorNames", u"");
  ini.GetInt(u"Color Material", u"7", 0);
  // Writing edits the same text in memory that a save then puts on disk in one step; the
  // written key must read back whatever the rest of the file holds.
  nilgo::ProfileText text;
  text.LoadBytes(std::span<const uint8_t>(data, size));
  text.WriteString(u"Inport Code", u"12", u"a b\nc");
  const std::vector<uint8_t> bytes = text.Bytes();
  nilgo::ProfileText again;
  again.LoadBytes(bytes);
  if (again.GetString(u"Inport Code", u"12", u"") != u"a b\r\nc") __builtin_trap();
  return 0;
}
