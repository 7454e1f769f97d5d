// Text fonts in the browser come from the glyph atlas the build rendered with
// the Linux rasteriser, so the text has the same pixels there.
#include "platform/platform.h"
#include "platform/text_font.h"

namespace {

constexpr int kGlyphAtlasId = 2;

}  // namespace

TextFont* CreateTextFont(int height, int width, const char* /*face: the atlas serves every name*/) {
  const ResourceBytes atlas = FindResource(ResourceType::Font, kGlyphAtlasId);
  return ReadGlyphAtlasFont(atlas.data, atlas.size, height, width);
}
