// compose: synthesises the instruments and writes the show's three XM modules.
// Usage: compose --out DIR [--info]   (--info prints each module's figures)
#include <cstdio>
#include <filesystem>
#include <string>

#include "compose/figures.h"
#include "compose/songs.h"
#include "xmwriter/xm_writer.h"

namespace {

// The id is also the file name, so job 107 writes 107.xm in the output directory.
struct ModuleJob {
  int id;
  XmModule (*compose)();
};

constexpr char kUsage[] = "usage: compose --out DIR [--info]\n";

// Modules are composed and saved in this order, and the first one that fails to save stops the run
// before the rest.
constexpr ModuleJob kJobs[] = {{107, ComposeMainTheme}, {137, ComposeNfoTheme}, {139, ComposeHiddenTheme}};

void PrintFigures(int id, const XmModule& module, size_t bytes) {
  const ModuleFigures figures = MeasureModule(module);
  std::printf("%d.xm: %zu bytes, %d channels, %s periods, speed %d, %d BPM, %zu positions (restart %d), "
              "intro %.1f s, loop %.1f s%s\n",
              id, bytes, module.channels, module.linear_periods ? "linear" : "Amiga", module.speed, module.bpm,
              module.orders.size(), module.restart_position, figures.intro_seconds, figures.loop_seconds,
              figures.loops_back ? "" : " (never returns!)");
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // "--out" given as the last argument has no value, so it falls through to the usage error with
    // exit code 2.
    if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // Exit codes: 0 for success or help, 2 for a usage error, 1 when a directory or file cannot be
  // written.
  if (out_dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::error_code error;
  // The error_code form reports failure instead of throwing, and a directory that already exists
  // is not an error.
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "compose: cannot create %s\n", out_dir.c_str());
    return 1;
  }
  for (const ModuleJob& job : kJobs) {
    const XmModule module = job.compose();
    const std::string path = out_dir + "/" + std::to_string(job.id) + ".xm";
    if (!SaveXm(module, path)) {
      std::fprintf(stderr, "compose: cannot write %s\n", path.c_str());
      return 1;
    }
    // The size is taken from a fresh in-memory serialisation, measured only after the file has
    // been saved.
    if (info) PrintFigures(job.id, module, WriteXm(module).size());
  }
  return 0;
}
