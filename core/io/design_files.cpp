#include "core/io/design_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/autosave.h"
#include "core/io/carpet_file.h"
#include "core/io/companion.h"
#include "core/io/text_design.h"
#include "core/settings/private_profile.h"
#include "core/util/atomic_file.h"
#include "core/util/text.h"

namespace nilgo {

namespace {

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string Format(const char* pattern, int value) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// Reads the carpet file, the text design or any raster file into frames.
bool LoadFrames(const std::string& path, int type, std::vector<DesignImage>& frames,
                std::string* latinName, std::string& error, bool* silentFailure) {
  if (type == kTypeCarpetFile || type == kTypeTextDesign) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) {
      error = type == kTypeCarpetFile ? kCarpetFileNotFound : kTextDesignNotOpened;
      return false;
    }
    frames.emplace_back();
    if (type == kTypeTextDesign) return ReadTextDesign(bytes, frames.back(), error);
    CarpetFileContent content;
    if (!ReadCarpetFile(bytes, content, error)) return false;
    frames.back() = std::move(content.image);
    *latinName = content.latinName;
    return true;
  }
  *silentFailure = false;
  return LoadImageFile(path, type, frames, error);
}

// Colours a text design from the picture of the same name with ".jpg", or at random.
void ColourTextDesign(CDemoDoc& doc, const std::string& path, const OpenContext& context) {
  DesignImage& design = *doc.Background();
  const std::string picturePath =
      (std::filesystem::path(path).parent_path() / std::filesystem::path(path).stem()).string() +
      ".jpg";
  std::vector<DesignImage> pictures;
  std::string error;
  if (LoadImageFile(picturePath, kTypeJpeg, pictures, error) && !pictures.empty()) {
    CPrivateProfile log(context.dataFolder + kColorImportFile);
    for (int index = 0; index < kPaletteSize; ++index) {
      if (design.colorCard[index].knotCount <= 0) continue;
      const int knots = doc.SampleCardColor(index, pictures.front(), true);
      log.WriteInt(u"Inport Code", Utf8ToUtf16(std::to_string(index + 1)), knots);
      if (knots < 1) doc.SampleCardColor(index, pictures.front(), false);
    }
    doc.RebuildColorCard();
    return;
  }
  const auto random = context.random ? context.random : [] { return std::rand() & 0x7FFF; };
  for (int i = 0; i < kPaletteSize; ++i) {
    auto channel = [&] { return uint8_t(random() * 256 / 32767); };
    const uint8_t r = channel(), g = channel(), b = channel();
    design.SetPaletteColor(i, RgbQuad{b, g, r, 0});
  }
  doc.RebuildColorCard();
}

}  // namespace

std::string MakeAutosaveName(const std::string& path, int randomNumber) {
  const std::filesystem::path p(path);
  std::string digits = std::to_string(randomNumber);
  if (digits.size() > 5) digits = digits.substr(digits.size() - 5);
  std::string extension = p.extension().string();
  return p.stem().string() + "_autosave" + digits + extension;
}

OpenResult OpenDesignFile(const std::string& path, const OpenContext& context) {
  OpenResult result;
  SilentPrompt silent;
  Prompt& prompt = context.prompt ? *context.prompt : silent;
  const int type = TypeFromPath(path);
  if (type == kTypeNone) return result;
  const auto started = std::chrono::steady_clock::now();
  std::vector<DesignImage> frames;
  std::string error, latinName;
  bool silentFailure = false;
  const bool loaded = LoadFrames(path, type, frames, &latinName, error, &silentFailure);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!loaded || frames.empty() || !frames.front().IsValid()) {
    if (!silentFailure) prompt.Message(error.empty() ? "Unknown error" : error);
    return result;
  }
  const int random = context.random ? context.random() : std::rand();

  auto makeDoc = [&](DesignImage image, const std::string& title) {
    auto doc = std::make_unique<CDemoDoc>();
    doc->title = title;
    doc->SetBackground(std::make_unique<DesignImage>(std::move(image)));
    return doc;
  };
  const std::string name = FileName(path);
  std::vector<DesignImage> extra;
  if (frames.size() > 1) {
    if (prompt.AskOkCancel(Format(kFramesQuestion, int(frames.size())))) {
      for (size_t n = 1; n < frames.size(); ++n) extra.push_back(std::move(frames[n]));
      frames.resize(1);
    } else if (type == kTypeGif) {
      result.animationFrames = frames;
      frames.erase(frames.begin(), frames.end() - 1);
      result.playAnimation = prompt.AskYesNo(kPlayAnimationQuestion);
    } else {
      frames.resize(1);
    }
  }
  const DesignImage& first = frames.front();
  result.statusText = "(" + std::to_string(first.GetWidth()) + "x" +
                      std::to_string(first.GetHeight()) + "x" + std::to_string(first.GetBpp()) +
                      ")" + std::string(TypeLabel(type)).substr(0, 3);

  auto doc = makeDoc(std::move(frames.front()), name);
  doc->path = path;
  doc->autosaveName = MakeAutosaveName(path, random);
  // A save cut short between its two renames is completed before the companion is read. The
  // companion is the one beside the name opened, where a save writes it, even when that name
  // is a link.
  const std::string& target = path;
  const CompanionMatch match = SettleCompanion(target);
  // The carpet file names its carpet; that name stands unless the companion gives another.
  const std::string companionProblem =
      ReadCompanion(*doc, target, type == kTypeCarpetFile ? latinName : std::string());
  if (!companionProblem.empty()) prompt.Message(companionProblem);
  if (match == CompanionMatch::kMismatch && doc->Background()->IsIndexed()) {
    char text[1024];
    std::snprintf(text, sizeof text, kCompanionMismatchMessage, name.c_str());
    prompt.Message(text);
  }
  if (type == kTypeTextDesign) {
    ColourTextDesign(*doc, path, context);
    doc->SetModifiedFlag(true);
  }
  result.docs.push_back(std::move(doc));
  for (size_t n = 0; n < extra.size(); ++n) {
    auto frameDoc = makeDoc(std::move(extra[n]), name + " (" + std::to_string(n + 2) + ")");
    result.docs.push_back(std::move(frameDoc));
  }
  result.ok = true;
  return result;
}

bool SaveDesignFile(CDemoDoc& doc, const std::string& path, const CarpetSettings& settings,
                    Prompt& userPrompt, SaveKind kind) {
  SilentPrompt silent;
  Prompt& prompt = kind == SaveKind::Automatic ? silent : userPrompt;
  DesignImage* image = doc.Background();
  const int type = TypeFromPath(path);
  if (type == kTypeNone || !image || !image->IsValid()) return false;
  if (type == kTypeGif && image->GetBpp() > 8) prompt.Message(kTrueColorGifWarning);
  const DesignKeeping keeping = KeepingOfType(type);
  // One bit or grey levels change the knots' colours for good: the user may still stop.
  if (keeping == DesignKeeping::Nothing && kind == SaveKind::User &&
      !prompt.AskOkCancel(kColoursLostWarning))
    return false;
  const bool toTrueColor = image->IsIndexed() &&
                           (type == kTypeJpeg || type == kTypePng || type == kTypeJp2);
  WriteOptions options;
  options.jpegQuality = int(settings.m_optJpegQuality);
  std::vector<uint8_t> bytes;
  std::string error;
  bool encoded;
  if (toTrueColor) {
    DesignImage trueColor(*image);
    trueColor.IncreaseBpp24();
    encoded = EncodeImage(trueColor, type, options, bytes, error);
  } else {
    encoded = EncodeImage(*image, type, options, bytes, error);
  }
  if (!encoded) {
    prompt.Message(kErrorOnSave + error);
    return false;
  }
  // The design and its companion are both staged beside the old ones before either takes its
  // place, so a full disk or a failed write leaves the previous pair as it was. The design is
  // renamed first; the companion records the design bytes it belongs to, so a process killed
  // between the two renames leaves a pair that opening completes (SettleCompanion). A design
  // or companion that is a symbolic link is replaced, never written through. One save of a
  // design at a time: a second writer waits for the lock, so a pair is never one writer's
  // design with the other's companion. A companion names the colours of a palette; beside a
  // file that kept none it would describe colours the file no longer has.
  const std::string& target = path;
  const std::string companionPath = CompanionPath(target);
  SaveLock lock;
  if (!lock.Acquire(target, error)) {
    prompt.Message(kErrorOnSave + error);
    return false;
  }
  const bool withCompanion =
      image->IsIndexed() && !toTrueColor && keeping == DesignKeeping::Palette;
  if (withCompanion) SettleCompanion(target);
  std::vector<uint8_t> companion;
  StagedFile stagedDesign, stagedCompanion;
  if ((withCompanion && !BuildCompanion(doc, companionPath, bytes, companion, error)) ||
      !stagedDesign.Stage(target, bytes, error) ||
      (withCompanion && !stagedCompanion.Stage(companionPath, companion, error)) ||
      !stagedDesign.Commit(error) || (withCompanion && !stagedCompanion.Commit(error))) {
    prompt.Message(kErrorOnSave + error);
    return false;
  }
  // A companion beside a file that now keeps none (a true-colour picture saved over an 8-bit
  // design) would lend the file the old carpet's names; it goes with the old file.
  if (!withCompanion) {
    std::error_code ec;
    std::filesystem::remove(companionPath, ec);
  }
  if (toTrueColor && kind == SaveKind::User) {
    image->IncreaseBpp24();
    doc.RebuildColorCard();
  }
  return true;
}

std::string ProposedSaveName(const CDemoDoc& doc, bool asTitled) {
  std::filesystem::path proposed;
  if (!doc.path.empty()) {
    const std::filesystem::path p(doc.path);
    proposed = p.parent_path() / p.stem();
  } else if (!doc.proposedPath.empty()) {
    return doc.proposedPath;
  } else if (asTitled) {
    std::string title = doc.title.substr(0, doc.title.find_first_of(":/\\"));
    if (title.size() > 256) title.resize(256);
    if (title.empty()) return {};
    proposed = title;
  } else {
    return {};
  }
  return proposed.string() + ".bmp";
}

bool SaveDropsCard(const CDemoDoc& doc, int type) {
  const DesignImage* image = doc.Background();
  return image && image->IsValid() && image->IsIndexed() &&
         KeepingOfType(type) != DesignKeeping::Palette;
}

bool SaveWithPrompt(CDemoDoc& doc, const SaveRequest& request, const CarpetSettings& settings,
                    Prompt& prompt) {
  std::string target = request.path;
  auto askName = [&](const std::string& proposed) {
    if (!request.askName) return false;
    const std::optional<std::string> chosen = request.askName(proposed);
    if (!chosen || chosen->empty()) return false;
    target = *chosen;
    if (DesignImage* image = doc.Background()) image->SelectionDelete();
    doc.selection.Clear();
    doc.RebuildColorCard();
    return true;
  };
  if ((target.empty() || !CanSaveType(TypeFromPath(target))) &&
      !askName(ProposedSaveName(doc, request.replace)))
    return false;
  SaveKind kind = SaveKind::User;
  // The design's card is worth a question before a file that cannot keep it is written; a
  // BMP keeps everything.
  while (SaveDropsCard(doc, TypeFromPath(target))) {
    std::string question = kCardNotKeptQuestion;
    if (KeepingOfType(TypeFromPath(target)) == DesignKeeping::Nothing)
      question += kCardNotKeptColoursLine;
    question += kCardNotKeptAsk;
    const int answer =
        prompt.AskChoice(question, {kSaveAsBmpAnswer, kPictureOnlyAnswer, kCardQuestionCancel});
    if (answer == 1) {
      kind = SaveKind::Picture;
      break;
    }
    const std::filesystem::path chosen(target);
    if (answer != 0 || !askName((chosen.parent_path() / chosen.stem()).string() + ".bmp"))
      return false;
  }
  if (request.writing) request.writing();
  if (!SaveDesignFile(doc, target, settings, prompt, kind)) return false;
  // Only the picture went out, or a copy: the design is still what it was, unsaved as it was,
  // and its automatic save still stands for it.
  if (kind == SaveKind::Picture || !request.replace) return true;
  DeleteAutosave(doc, request.autoRecoverFolder);
  doc.SetModifiedFlag(false);
  doc.path = target;
  doc.proposedPath.clear();
  doc.title = FileName(target);
  return true;
}

}  // namespace nilgo
