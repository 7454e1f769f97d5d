// Preview only: puts the pictures together roughly as the show draws them
// (1024 x 768 scene, y upward, bilinear texels, alpha blending), so the font,
// logo and backdrops can be judged in place.
#include "paint/look.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "png/png.h"

namespace {

constexpr int kSceneW = 1024;
constexpr int kSceneH = 768;

// Bilinear read with clamped edges, as GL_LINEAR with GL_CLAMP does inside the picture.
Rgba SampleTexture(const Canvas& texture, float s, float t) {
  // Texel centres sit at (i + 0.5) / size, so subtracting half a texel makes tx and ty the weights
  // between neighbouring centres; at s = 0 on a 320-wide texture fx is -0.5, x0 is -1, and both
  // taps clamp to column 0.
  float fx = s * texture.width - 0.5f, fy = t * texture.height - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    Rgba p = texture.px[static_cast<size_t>(std::clamp(y, 0, texture.height - 1)) * texture.width +
                        std::clamp(x, 0, texture.width - 1)];
    return p.a > 0 ? p : Rgba{0, 0, 0, 0};  // transparent texels are stored black
  };
  return Mix(Mix(at(x0, y0), at(x0 + 1, y0), tx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

// One axis-aligned textured quad: (x0, y0) bottom left and (x1, y1) top
// right in scene units; t0 lies at the top edge.
void DrawQuad(Canvas& scene, const Canvas& texture, float x0, float y0, float x1, float y1, float s0,
              float t0, float s1, float t1) {
  int left = std::max(0, static_cast<int>(std::floor(x0)));
  int right = std::min(kSceneW, static_cast<int>(std::ceil(x1)));
  // Scene rows run top first while scene y runs upward, so y1 maps to the top row: with y1 = 93
  // the first row is 675.
  int topRow = std::max(0, static_cast<int>(std::floor(kSceneH - y1)));
  int bottomRow = std::min(kSceneH, static_cast<int>(std::ceil(kSceneH - y0)));
  for (int row = topRow; row < bottomRow; ++row) {
    float y = kSceneH - (row + 0.5f);
    // Pixel centres are tested half-open, so two quads sharing an edge never both paint the pixels
    // on it.
    if (y < y0 || y >= y1) continue;
    for (int x = left; x < right; ++x) {
      float fx = x + 0.5f;
      if (fx < x0 || fx >= x1) continue;
      float s = s0 + (fx - x0) / (x1 - x0) * (s1 - s0);
      // t is measured down from the top edge, so the quad's top row samples near t0 and its bottom
      // row near t1.
      float t = t0 + (y1 - y) / (y1 - y0) * (t1 - t0);
      BlendOver(scene, x, row, SampleTexture(texture, s, t));
    }
  }
}

void DrawScrollerText(Canvas& scene, const Canvas& font, const char* text, float startX) {
  // Each glyph is 51 units high (42 to 93) and as wide as the cell's s span over its t span makes
  // it: 51 * 0.1 / 0.1667 is about 30.6.
  const float w = 51.0f * 0.1f / 0.16666667f;
  for (int i = 0; text[i]; ++i) {
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    // The search stops at the first row holding the character, since s1 is then at least 0.1; a
    // character found in no row leaves all four at 0, and its quad samples only the texture's
    // top-left corner.
    for (int r = 0; r < 6 && s1 == 0; ++r) {
      const char* hit = std::strchr(kScrollerCharsetRows[r], text[i]);
      if (!hit) continue;
      s0 = (hit - kScrollerCharsetRows[r]) * 0.1f, t0 = r * 0.16666667f;
      s1 = s0 + 0.1f, t1 = t0 + 0.16666667f;
    }
    float x = startX + i * w;
    DrawQuad(scene, font, x, 42, x + w, 93, s0, t0, s1, t1);
  }
}

void DrawCaption(Canvas& scene, const Canvas& strip, const char* caption) {
  // The first line sits on base 490 with its lower edge dropping 1 unit per column and its upper
  // edge level; a newline moves to base 440 with both edges dropping, so column 3 of the second
  // line spans 434 to 453.
  float x = 650, base = 490, lowSlope = -1, highSlope = 0;
  int column = 0;
  for (int i = 0; caption[i]; ++i) {
    if (caption[i] == '\n') {
      x = 650, base = 440, lowSlope = -2, highSlope = -1, column = 0;
      continue;
    }
    const char* hit = std::strchr(kCaptionCharset, caption[i]);
    // The strip is 44 cells of 31 texels, 1364 in all; u is a cell's left edge plus a quarter
    // texel, 31.25 / 1364 for 'A', and the quad spans 30 texels; characters outside the charset
    // get u = 0, the blank first cell.
    double u = hit ? (hit - kCaptionCharset) * 31.0 / 1364.0 + 0.25 / 1364.0 : 0.0;
    float low = base + column * lowSlope, high = base + 16 + column * highSlope;
    DrawQuad(scene, strip, x, low, x + 16, high, static_cast<float>(u),
             0, static_cast<float>(u + 30.0 / 1364.0), 1);
    x += 16;
    ++column;
  }
}

}  // namespace

bool WriteLooks(PaintKit& kit, const std::string& dir) {
  std::map<int, Canvas> pictures;
  // Every picture is painted once, up front, and looked up by id below.
  for (const PictureSpec& picture : ShowPictures()) pictures[picture.id] = picture.paint(kit);
  auto write = [&](const char* name, const Canvas& scene) {
    return WritePng(dir + "/" + name, scene.width, scene.height, ToRgbaBytes(scene));
  };

  // A copy, so drawing on it leaves the backdrop in the map untouched.
  Canvas main = pictures[133];
  DrawScrollerText(main, pictures[122], "EVERYONE STAND UP FOR.. QRB42M 2018, 42M AND", 10);
  DrawCaption(main, pictures[104], " GRAPHICS BY\n    PELUX");
  DrawQuad(main, pictures[135], 273, 607.5f, 423, 652.5f, 0, 0, 1, 1);

  Canvas hidden = pictures[138];
  DrawScrollerText(hidden, pictures[122], "[F1] FULLSCREEN - [?????] HIDDEN PART: %!'\"^,./", 10);
  DrawCaption(hidden, pictures[104], "  HIDDEN PART\n  F O U N D");
  DrawQuad(hidden, pictures[136], 82, 525, 232, 570, 0, 0, 1, 1);

  // The viewer scene has no backdrop; it starts as opaque black.
  Canvas viewer = MakeCanvas(kSceneW, kSceneH, {0, 0, 0, 1});
  DrawQuad(viewer, pictures[128], 660, 100, 1010, 370, 0, 0, 1, 1);
  DrawQuad(viewer, pictures[129], 640, 0, 641, 768, 0, 0, 1, 1);
  DrawQuad(viewer, pictures[130], 636, 0, 645, 9, 0, 0, 1, 1);
  DrawQuad(viewer, pictures[131], 636, 758, 645, 767, 0, 0, 1, 1);

  // && stops at the first file that fails, leaving the later previews unwritten.
  return write("look-main.png", main) && write("look-hidden.png", hidden) && write("look-viewer.png", viewer);
}
