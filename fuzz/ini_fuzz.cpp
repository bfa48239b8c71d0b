// Arbitrary bytes as a settings file: every key must read, as its value or its default.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "settings/carpet_settings.h"
#include "settings/private_profile.h"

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
  ini.WriteString(u"Inport Code", u"12", u"a b\nc");
  return 0;
}
