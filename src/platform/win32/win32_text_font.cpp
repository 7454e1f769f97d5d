// Text fonts of the win32 backend: the embedded Terminus TrueType font,
// registered with GDI for this process, draws every code page 437 glyph once at
// its own size into a DIB section; the cell masks are read from there, scaled
// by whole pixels as the Linux backends scale the bitmap strike.
#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "platform/text_font.h"
#include "platform/win32/win32_api.h"

namespace {

// The family name inside the embedded font file; every face the show asks for is served by it.
const wchar_t* const kEmbeddedFace = L"Terminus (TTF)";

// The TrueType file draws these code page 437 pointers only under the code
// points of their solid twins, which the bitmap font of the Linux build draws alike.
struct CodePointTwin {
  wchar_t wanted;
  wchar_t twin;
};
constexpr CodePointTwin kTwins[] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

// Registers the embedded font once; false when there is none or GDI refuses it.
bool RegisterEmbeddedFont() {
  static const bool registered = [] {
    const ResourceBytes bytes = FindResource(ResourceType::Font, 1);
    if (bytes.data == nullptr) return false;
    DWORD fonts = 0;
    return AddFontMemResourceEx(const_cast<uint8_t*>(bytes.data), static_cast<DWORD>(bytes.size), nullptr,
                                &fonts) != nullptr &&
           fonts > 0;
  }();
  return registered;
}

// A memory DC with a top-down 32-bit DIB section of width x height selected.
struct GlyphCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0;

  GlyphCanvas(int canvasWidth, int canvasHeight) : width(canvasWidth) {
    dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = canvasWidth;
    info.bmiHeader.biHeight = -canvasHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return;
    pixels = static_cast<uint32_t*>(bits);
    std::memset(pixels, 0, static_cast<size_t>(canvasWidth) * static_cast<size_t>(canvasHeight) * 4);
    oldBitmap = SelectObject(dc, bitmap);
  }
  ~GlyphCanvas() {
    if (oldBitmap) SelectObject(dc, oldBitmap);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  bool Ready() const { return pixels != nullptr; }
};

// The font at the natural width for the wanted height, crisp (no
// anti-aliasing), or null when GDI would give another face than the embedded one.
HFONT CreateStrikeFont(HDC dc, int height) {
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, kEmbeddedFace);
  if (!font) return nullptr;
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  if (std::wcscmp(face, kEmbeddedFace) != 0) {
    DeleteObject(font);
    return nullptr;
  }
  return font;
}

// Size of one character of the selected font: its advance and the line height.
bool MeasureStrike(HDC dc, int& width, int& height) {
  TEXTMETRICW metrics{};
  SIZE extent{};
  if (!GetTextMetricsW(dc, &metrics) || !GetTextExtentPoint32W(dc, L"M", 1, &extent)) return false;
  width = extent.cx;
  height = metrics.tmHeight;
  return width > 0 && height > 0;
}

bool HasGlyph(HDC dc, wchar_t character) {
  WORD glyph = 0;
  return GetGlyphIndicesW(dc, &character, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR && glyph != 0xFFFF;
}

// Draws the 256 glyphs at the font's own size in a 16 x 16 grid and marks each,
// scaled by whole pixels, in its mask.
void RenderGlyphMasks(HDC measuring, HFONT font, int strikeWidth, int strikeHeight, TextFont& textFont) {
  GlyphCanvas canvas(strikeWidth * 16, strikeHeight * 16);
  if (!canvas.Ready()) return;
  const HGDIOBJ oldFont = SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(255, 255, 255));
  bool missing[256] = {};
  for (int byte = 0; byte < 256; ++byte) {
    wchar_t character = static_cast<wchar_t>(kCp437ToUnicode[byte]);
    if (character == L' ') continue;
    if (!HasGlyph(measuring, character)) {
      for (const CodePointTwin& pair : kTwins) {
        if (pair.wanted == character && HasGlyph(measuring, pair.twin)) character = pair.twin;
      }
    }
    if (!HasGlyph(measuring, character)) {
      missing[byte] = true;
      continue;
    }
    ExtTextOutW(canvas.dc, (byte % 16) * strikeWidth, (byte / 16) * strikeHeight, 0, nullptr, &character, 1,
                nullptr);
  }
  GdiFlush();
  SelectObject(canvas.dc, oldFont);
  const int scaleX = textFont.cellWidth / strikeWidth;
  const int scaleY = textFont.cellHeight / strikeHeight;
  for (int byte = 0; byte < 256; ++byte) {
    uint8_t* mask = GlyphMask(textFont, byte);
    if (missing[byte]) {
      DrawMissingGlyph(textFont, mask);
      continue;
    }
    const int left = (byte % 16) * strikeWidth;
    const int top = (byte / 16) * strikeHeight;
    for (int row = 0; row < strikeHeight; ++row) {
      const uint32_t* line = canvas.pixels + static_cast<size_t>(top + row) * canvas.width + left;
      for (int column = 0; column < strikeWidth; ++column) {
        if ((line[column] & 0x00FFFFFFu) != 0) MarkScaledPixel(textFont, mask, column, row, scaleX, scaleY);
      }
    }
  }
}

}  // namespace

TextFont* CreateTextFont(int height, int width, const char* /*face: the embedded font serves every name*/) {
  if (height <= 0 || width <= 0 || !RegisterEmbeddedFont()) return nullptr;
  HDC measuring = CreateCompatibleDC(nullptr);
  if (!measuring) return nullptr;
  TextFont* textFont = nullptr;
  if (HFONT font = CreateStrikeFont(measuring, height)) {
    const HGDIOBJ old = SelectObject(measuring, font);
    int strikeWidth = 0;
    int strikeHeight = 0;
    if (MeasureStrike(measuring, strikeWidth, strikeHeight)) {
      textFont = new TextFont;
      textFont->cellWidth = strikeWidth * WholePixelScale(width, strikeWidth);
      textFont->cellHeight = strikeHeight * WholePixelScale(height, strikeHeight);
      textFont->masks.assign(256 * static_cast<size_t>(textFont->cellWidth) * textFont->cellHeight, 0);
      RenderGlyphMasks(measuring, font, strikeWidth, strikeHeight, *textFont);
    }
    SelectObject(measuring, old);
    DeleteObject(font);
  }
  DeleteDC(measuring);
  return textFont;
}
