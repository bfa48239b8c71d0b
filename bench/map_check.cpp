// Checks designs mapped from a picture onto a colour card against the exact rule: every knot
// must carry the card colour nearest to its pixel (squared RGB distance; of equally near
// colours, any). Prints the number of knots that do not, per design.
//   map_check PICTURE CARD DESIGN...
#include <cstdio>
#include <string>
#include <vector>

#include "core/imaging/codecs/codec_registry.h"
#include "core/imaging/codecs/image_types.h"
#include "core/io/design_files.h"

namespace {

bool Load(const std::string& path, nilgo::DesignImage& image) {
  std::vector<nilgo::DesignImage> frames;
  std::string error;
  if (!nilgo::LoadImageFile(path, nilgo::TypeFromPath(path), frames, error) || frames.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  image = std::move(frames.front());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: map_check PICTURE CARD DESIGN...\n");
    return 2;
  }
  nilgo::DesignImage picture, card;
  if (!Load(argv[1], picture) || !Load(argv[2], card)) return 1;
  card.RebuildColorCard();
  std::vector<uint32_t> colours;
  for (int i = 0; i < 256; ++i)
    if (card.colorCard[i].IsEnable()) colours.push_back(card.colorCard[i].GetCOLORREF() & 0xFFFFFF);
  auto distance = [](uint32_t a, uint32_t b) {
    const int dr = int(nilgo::ColorR(a)) - nilgo::ColorR(b), dg = int(nilgo::ColorG(a)) - nilgo::ColorG(b),
              db = int(nilgo::ColorB(a)) - nilgo::ColorB(b);
    return dr * dr + dg * dg + db * db;
  };
  int status = 0;
  for (int k = 3; k < argc; ++k) {
    nilgo::DesignImage design;
    if (!Load(argv[k], design)) return 1;
    if (design.GetWidth() != picture.GetWidth() || design.GetHeight() != picture.GetHeight()) {
      std::fprintf(stderr, "%s: size differs from the picture\n", argv[k]);
      return 1;
    }
    long long wrong = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x) {
        const uint32_t pixel = picture.GetPixelColor(x, y) & 0xFFFFFF;
        int best = 1 << 30;
        for (uint32_t c : colours) best = std::min(best, distance(pixel, c));
        wrong += distance(pixel, design.GetPixelColor(x, y) & 0xFFFFFF) != best;
      }
    std::printf("%s: %lld of %lld knots are not the nearest card colour\n", argv[k], wrong,
                (long long)picture.GetWidth() * picture.GetHeight());
    if (wrong) status = 3;
  }
  return status;
}
