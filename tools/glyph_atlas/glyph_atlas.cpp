// glyph-atlas: renders the text fonts the show asks for with this machine's
// text rasteriser and writes them as a glyph atlas, for backends that have no
// font renderer of their own.
//   glyph-atlas OUT HEIGHTxWIDTH [HEIGHTxWIDTH ...]
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

struct FontDeleter {
  void operator()(TextFont* font) const { DeleteTextFont(font); }
};

bool ParseCell(const char* text, int& height, int& width) {
  char tail = 0;
  return std::sscanf(text, "%dx%d%c", &height, &width, &tail) == 2 && height > 0 && width > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: glyph-atlas OUT HEIGHTxWIDTH [HEIGHTxWIDTH ...]\n");
    return 2;
  }
  std::vector<std::unique_ptr<TextFont, FontDeleter>> owned;
  std::vector<AtlasFont> fonts;
  for (int i = 2; i < argc; ++i) {
    int height = 0, width = 0;
    if (!ParseCell(argv[i], height, width)) {
      std::fprintf(stderr, "glyph-atlas: %s is not HEIGHTxWIDTH\n", argv[i]);
      return 2;
    }
    owned.emplace_back(CreateTextFont(height, width, "TERMINAL"));
    if (!owned.back()) {
      std::fprintf(stderr, "glyph-atlas: no font for %s\n", argv[i]);
      return 1;
    }
    fonts.push_back({.askedHeight = height, .askedWidth = width, .font = owned.back().get()});
  }
  const std::vector<uint8_t> atlas = WriteGlyphAtlas(fonts);
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(atlas.data(), 1, atlas.size(), out) == atlas.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
