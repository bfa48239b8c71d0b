#pragma once
// nilgo-cli run as a workshop script runs it: the real binary, its status and what it printed,
// and the small files the tests give it.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "../core/temp_dir.h"
#include "core/io/design_files.h"
#include "core/settings/carpet_settings.h"

namespace nilgo {

using testing::TempDir;

struct CliRun {
  int status;
  std::string output;  // standard output and standard error together
};

// prefix runs before the tool: a change of folder, or a program that runs it (prlimit, strace).
inline CliRun CliUnder(const std::string& prefix, const std::string& arguments, const TempDir& dir) {
  // A sanitized build's leak check cannot run under a tracer.
  const std::string untraceable =
      prefix.find("strace") != std::string::npos ? " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"" : "";
  const std::string command = prefix + " env" + untraceable + " NILGO_DATA_DIR='" + dir.Folder() +
                              "data' '" NILGO_CLI "' " + arguments + " 2>&1";
  CliRun run{0, {}};
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline CliRun Cli(const std::string& arguments, const TempDir& dir) { return CliUnder("", arguments, dir); }

// The same with standard output and standard error apart.
struct CliStreams {
  int status;
  std::string out, err;
};
inline CliStreams CliApart(const std::string& arguments, const TempDir& dir) {
  const std::string out = dir.File(".cli-out"), err = dir.File(".cli-err");
  const std::string command = "env NILGO_DATA_DIR='" + dir.Folder() + "data' '" NILGO_CLI "' " +
                              arguments + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  CliStreams run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
  for (auto [path, into] : {std::pair{out, &run.out}, std::pair{err, &run.err}}) {
    std::ifstream in(path, std::ios::binary);
    into->assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
  }
  return run;
}

// A card of six colours with names and yarn kinds, as a workshop keeps it.
inline std::string WriteCard(const TempDir& dir) {
  auto doc = std::make_unique<CDemoDoc>();
  auto image = std::make_unique<DesignImage>();
  image->Create(6, 2, 8);
  const uint32_t colours[] = {MakeColor(150, 20, 30), MakeColor(240, 230, 200), MakeColor(20, 30, 90),
                              MakeColor(200, 160, 40), MakeColor(40, 110, 60), MakeColor(10, 10, 10)};
  for (int i = 0; i < 6; ++i) {
    image->SetPaletteColorValue(i, colours[i]);
    image->RawRow(0)[i] = image->RawRow(1)[i] = uint8_t(i);
  }
  image->SetColorName(0, u"لاکی");
  image->SetColorMaterial(1, 1);
  image->SetXDPM(657);
  image->SetYDPM(657);
  doc->SetBackground(std::move(image));
  doc->carpetName = "کارت";
  doc->carpetNameLatin = "Card";
  const std::string path = dir.File("card.bmp");
  SilentPrompt prompt;
  CarpetSettings settings;
  EXPECT_TRUE(SaveDesignFile(*doc, path, settings, prompt));
  return path;
}

inline std::unique_ptr<CDemoDoc> Reopen(const std::string& path) {
  OpenResult r = OpenDesignFile(path, OpenContext{});
  return r.ok ? std::move(r.docs.front()) : nullptr;
}


inline std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename());
  return names;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace nilgo
