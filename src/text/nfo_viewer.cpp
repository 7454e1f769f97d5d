// The NFO viewer: reads the text file, renders it into a texture and draws it
// rising beside the spinning logo, the picture, the divider and the indicators.
#include "text/nfo_viewer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "effects/images.h"
#include "platform/platform.h"

NfoViewer nfoViewer;

namespace {

constexpr int kTextEndByte = 0x1A;  // text mode treats it as the end of the file

struct LineReader {
  NfoViewer& viewer;
  std::string line;
  bool lineOpen = false;  // bytes (or a lone CR) arrived since the last line end

  void Append(char byte) {
    lineOpen = true;
    if (line.size() < kNfoMaxLineBytes) line.push_back(byte);
  }
  void EndLine() {
    if (viewer.nfoLines.size() < kNfoMaxLines) viewer.nfoLines.push_back(line);
    line.clear();
    lineOpen = false;
  }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

const char* const kNfoFileName = "qrb42.nfo";

bool LoadNfoLines(NfoViewer& viewer, const char* path) {
  viewer.nfoLines.clear();
  std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFile(path));
  if (!file) return false;

  LineReader reader{.viewer = viewer, .line = {}, .lineOpen = false};
  bool pendingCarriageReturn = false;  // a CR whose meaning depends on the next byte
  size_t bytesLeft = kNfoMaxBytesRead;
  char buffer[4096];
  bool ended = false;
  while (!ended && bytesLeft > 0) {
    size_t want = bytesLeft < sizeof buffer ? bytesLeft : sizeof buffer;
    size_t got = std::fread(buffer, 1, want, file.get());
    if (got == 0) break;
    bytesLeft -= got;
    for (size_t i = 0; i < got; ++i) {
      char byte = buffer[i];
      if (byte == kTextEndByte) {
        ended = true;
        break;
      }
      if (pendingCarriageReturn) {
        pendingCarriageReturn = false;
        if (byte == '\n') {
          reader.EndLine();
          continue;
        }
        reader.Append('\r');  // a CR on its own stays part of the line
      }
      if (byte == '\r') {
        pendingCarriageReturn = true;
        reader.lineOpen = true;
      } else if (byte == '\n') {
        reader.EndLine();
      } else {
        reader.Append(byte);
      }
    }
  }
  if (std::ferror(file.get())) return false;
  if (pendingCarriageReturn) reader.Append('\r');
  if (reader.lineOpen) reader.EndLine();  // a last line without a line end is kept
  return true;
}

// The working folder's file first, so a user's own NFO wins; then the copy an
// installed show keeps beside its program.
bool LoadNfoLines() {
  if (LoadNfoLines(nfoViewer, kNfoFileName)) return true;
  const std::string folder = InstalledDataFolder();
  return !folder.empty() && LoadNfoLines(nfoViewer, (folder + "/" + kNfoFileName).c_str());
}

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kRestartAbove = 1024.0f;  // scene units the block's bottom may rise above 0 before it starts again

// Corners of the two letter outlines, scene units before rotation, inside x -40..40, y -50..50.
constexpr float kOutlineA[8][2] = {{-40, 50}, {40, 50}, {40, 30}, {-20, 30},
                                   {-20, -30}, {40, -30}, {40, -50}, {-40, -50}};  // a square C
constexpr float kOutlineB[8][2] = {{-40, 50}, {40, 50}, {40, 30}, {10, 30},
                                   {10, -50}, {-10, -50}, {-10, 30}, {-40, 30}};  // a T
constexpr float kOutlineDepth = -20.0f;

void DrawExtrudedOutline(const float (&corners)[8][2]) {
  for (float z : {0.0f, kOutlineDepth}) {
    glBegin(GL_LINE_LOOP);
    for (const auto& corner : corners) glVertex3f(corner[0], corner[1], z);
    glEnd();
  }
  glBegin(GL_LINES);
  for (const auto& corner : corners) {
    glVertex3f(corner[0], corner[1], 0.0f);
    glVertex3f(corner[0], corner[1], kOutlineDepth);
  }
  glEnd();
}

void DrawLogoOutlineA() { DrawExtrudedOutline(kOutlineA); }
void DrawLogoOutlineB() { DrawExtrudedOutline(kOutlineB); }

// A textured quad whose texture's row 0 lies at the top edge, as the viewer's pictures are stored.
void DrawPictureQuad(GLuint texture, float left, float bottom, float right, float top) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(left, bottom, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(right, bottom, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(right, top, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(left, top, 0.0f);
  glEnd();
}

void DrawTextBlock(NfoViewer& viewer) {
  glPushMatrix();
  glLoadIdentity();
  viewer.nfoScroll += 1.0f;
  const float height = static_cast<float>(viewer.nfoTextHeight);
  if (viewer.nfoScroll - height > kRestartAbove) viewer.nfoScroll = 0.0f;
  glBindTexture(GL_TEXTURE_2D, viewer.nfoTexture);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  const float top = viewer.nfoScroll;
  const float half = static_cast<float>(viewer.nfoTextWidth / 2);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(0.0f, top - height, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(half, top - height, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(half, top, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(0.0f, top, 0.0f);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
}

void SpinLogo(NfoViewer& viewer) {
  viewer.logoSpinY += 5.0f;
  viewer.logoSpinX += 2.5f;
  viewer.logoSpinZ += 1.25f;
  for (float* angle : {&viewer.logoSpinX, &viewer.logoSpinY, &viewer.logoSpinZ})
    if (*angle > 360.0f) *angle -= 360.0f;
}

// Nine poses, faintest and furthest behind first, the current one last in full white.
void DrawLogoTrail(const NfoViewer& viewer) {
  constexpr float kPositions[3] = {730.0f, 830.0f, 930.0f};
  glEnable(GL_BLEND);
  glEnable(GL_LINE_SMOOTH);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glPushMatrix();
  for (int n = 8; n >= 0; --n) {
    const float alpha = 1.0f - static_cast<float>(n) / 9.0f;
    const float lag = 5.0f * static_cast<float>(n);
    glColor4f(alpha, alpha, alpha, alpha);
    for (int logo = 0; logo < 3; ++logo) {
      glLoadIdentity();
      glTranslatef(kPositions[logo], 600.0f, 0.0f);
      glRotatef(viewer.logoSpinX - lag, 1.0f, 0.0f, 0.0f);
      glRotatef(viewer.logoSpinY - 2.0f * lag, 0.0f, 1.0f, 0.0f);
      glRotatef(viewer.logoSpinZ - lag / 2.0f, 0.0f, 0.0f, 1.0f);
      if (logo < 2)
        DrawLogoOutlineA();
      else
        DrawLogoOutlineB();
    }
  }
  glPopMatrix();
  glDisable(GL_BLEND);
}

// The lit texture while the indicator's direction is active; each lit drawing uses up a frame.
GLuint IndicatorTexture(NfoViewer& viewer, int direction, GLuint idle, GLuint lit) {
  if (viewer.indicatorDir != direction) return idle;
  if (--viewer.indicatorFrames == 0) viewer.indicatorDir = -1;
  return lit;
}

void DrawScrollIndicators(NfoViewer& viewer) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  DrawPictureQuad(IndicatorTexture(viewer, 0, viewer.lowerIdleTexture, viewer.lowerLitTexture), 636, 0, 645, 9);
  DrawPictureQuad(IndicatorTexture(viewer, 1, viewer.upperIdleTexture, viewer.upperLitTexture), 636, 758, 645,
                  767);
}

int MaxTextureSide() {
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  return side > 0 ? side : kNfoFallbackTextureSide;
}

}  // namespace

bool CreateNfoFont(NfoViewer& viewer) {
  DeleteTextFont(viewer.nfoFont);
  viewer.nfoFont = CreateTextFont(12, 12, "TERMINAL");
  return viewer.nfoFont != nullptr;
}

std::vector<uint32_t> DrawNfoBlock(const NfoViewer& viewer, int maxSide, int& width, int& height) {
  long long widest = 0;
  long long total = 0;
  for (const std::string& line : viewer.nfoLines) {
    int lineWidth = 0;
    int lineHeight = 0;
    MeasureText(viewer.nfoFont, line.data(), static_cast<int>(line.size()), lineWidth, lineHeight);
    if (lineWidth > widest) widest = lineWidth;
    total += lineHeight;
  }
  // A block too large for one texture keeps its top left part.
  width = static_cast<int>(std::min<long long>(widest + 2, maxSide));
  height = static_cast<int>(std::min<long long>(total + 2, maxSide));
  std::vector<uint32_t> raster(static_cast<size_t>(width) * static_cast<size_t>(height), kOpaque);
  int y = 0;
  for (const std::string& line : viewer.nfoLines) {
    if (y >= height) break;
    int lineWidth = 0;
    int lineHeight = 0;
    MeasureText(viewer.nfoFont, line.data(), static_cast<int>(line.size()), lineWidth, lineHeight);
    DrawText(viewer.nfoFont, raster.data(), width, height, 0, y, line.data(), static_cast<int>(line.size()), kWhite);
    y += lineHeight;
  }
  // White where drawn, clear elsewhere; then texture row 0 becomes the block's bottom row, so the
  // first line shows at the quad's top edge. Done in place: the block may be large.
  for (uint32_t& pixel : raster) pixel = (pixel & kOpaque) == 0 ? kWhite : 0u;
  for (int row = 0; row < height / 2; ++row) {
    uint32_t* upper = raster.data() + static_cast<size_t>(row) * width;
    uint32_t* lower = raster.data() + static_cast<size_t>(height - 1 - row) * width;
    std::swap_ranges(upper, upper + width, lower);
  }
  return raster;
}

bool RenderNfoTexture(NfoViewer& viewer, int& width, int& height) {
  if (viewer.nfoFont == nullptr) return false;
  const std::vector<uint32_t> texels = DrawNfoBlock(viewer, MaxTextureSide(), width, height);
  if (viewer.nfoTexture != 0 && !viewer.nfoTextureLost) glDeleteTextures(1, &viewer.nfoTexture);
  viewer.nfoTextureLost = false;
  viewer.nfoTextWidth = width;
  viewer.nfoTextHeight = height;
  viewer.nfoTexture = UploadTexture(width, height, texels.data());
  return true;
}

void ScrollNfo(NfoViewer& viewer, float delta) {
  viewer.nfoScroll += delta;
  viewer.indicatorFrames = 10;
  viewer.indicatorDir = delta < 0.0f ? 1 : 0;
  const float height = static_cast<float>(viewer.nfoTextHeight);
  if (viewer.nfoScroll - height > kRestartAbove)
    viewer.nfoScroll = viewer.nfoScroll - height - kRestartAbove;  // starts again from below, keeping the overshoot
  else if (viewer.nfoScroll < 0.0f)
    viewer.nfoScroll = 0.0f;
}

void ForgetNfoTexture(NfoViewer& viewer) {
  if (viewer.nfoTexture != 0) viewer.nfoTextureLost = true;
}

void DrawNfoViewer(NfoViewer& viewer) {
  if (viewer.nfoTextureLost) {
    int width = 0;
    int height = 0;
    if (!RenderNfoTexture(viewer, width, height)) {
      viewer.nfoTexture = 0;  // the old name means nothing in this context
      viewer.nfoTextureLost = false;
    }
  }
  glDisable(GL_DEPTH_TEST);
  DrawTextBlock(viewer);
  SpinLogo(viewer);
  DrawLogoTrail(viewer);
  DrawPictureQuad(viewer.pictureTexture, 660, 100, 1010, 370);
  DrawPictureQuad(viewer.dividerTexture, 640, 0, 641, 768);
  DrawScrollIndicators(viewer);
}

bool CreateNfoFont() { return CreateNfoFont(nfoViewer); }
bool RenderNfoTexture(int& width, int& height) { return RenderNfoTexture(nfoViewer, width, height); }
void ScrollNfo(float delta) { ScrollNfo(nfoViewer, delta); }
void DrawNfoViewer() { DrawNfoViewer(nfoViewer); }
