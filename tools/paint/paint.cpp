// paint: draws the show's RAW pictures into DIR/<id>.raw (--out DIR), or as
// PNG files DIR/raw-<id>.png to look at, with a few look-*.png scenes that
// show them in place (--preview DIR), or the desktop icon as a PNG (--icon FILE).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "paint/look.h"
#include "paint/pictures.h"
#include "png/png.h"

// ok is taken before fclose so the file is closed even after a short write; a failing fclose also
// counts, since buffered data may only fail to reach the file then.
static bool WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

static const char kUsage[] = "usage: paint --out DIR | --preview DIR | --icon FILE.png\n";

// The fonts are released before the PNG is written, as painting is done by then; the return value
// is main's exit status, 0 or 1.
static int WriteIcon(const std::string& path) {
  PaintKit kit;
  if (!OpenPaintKit(kit)) {
    std::fprintf(stderr, "paint: cannot open the fonts\n");
    return 1;
  }
  const Canvas icon = PaintIcon(kit);
  ClosePaintKit(kit);
  if (!WritePng(path, icon.width, icon.height, ToRgbaBytes(icon))) {
    std::fprintf(stderr, "paint: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

// Exit status is 0 on success, 1 when fonts, files or the directory fail, 2 for a malformed
// command line; --help and -h count only as the sole argument.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string mode = argv[1];
  if (mode == "--icon") return WriteIcon(argv[2]);
  if (mode != "--out" && mode != "--preview") {
    std::fprintf(stderr, "paint: unknown option %s\n%s", argv[1], kUsage);
    return 2;
  }
  std::string dir = argv[2];
  std::error_code error;
  // The error_code form reports failure without throwing, and a directory that already exists is
  // not an error.
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "paint: cannot create %s\n", dir.c_str());
    return 1;
  }
  PaintKit kit;
  if (!OpenPaintKit(kit)) {
    std::fprintf(stderr, "paint: cannot open the fonts\n");
    return 1;
  }
  int status = 0;
  for (const PictureSpec& picture : ShowPictures()) {
    Canvas canvas = picture.paint(kit);
    // A picture whose size differs from its table entry is reported and skipped, so no file of the
    // wrong byte count is written; the loop carries on so every other picture is still written.
    if (canvas.width != picture.width || canvas.height != picture.height) {
      std::fprintf(stderr, "paint: picture %d came out %d x %d\n", picture.id, canvas.width, canvas.height);
      status = 1;
      continue;
    }
    std::vector<uint8_t> bytes = ToRgbaBytes(canvas);
    std::string id = std::to_string(picture.id);
    bool ok = mode == "--out" ? WriteRaw(dir + "/" + id + ".raw", bytes)
                              : WritePng(dir + "/raw-" + id + ".png", canvas.width, canvas.height, bytes);
    if (!ok) {
      std::fprintf(stderr, "paint: cannot write picture %d\n", picture.id);
      status = 1;
    }
  }
  // The preview scenes repaint every picture from the still-open kit, so the kit is closed only
  // afterwards.
  if (mode == "--preview" && !WriteLooks(kit, dir)) {
    std::fprintf(stderr, "paint: cannot write the scene previews\n");
    status = 1;
  }
  ClosePaintKit(kit);
  return status;
}
