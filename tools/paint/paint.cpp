// Placeholder until the painter lands: writes each picture at its exact size, fully transparent.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") return 2;
  struct Size { int id, w, h; };
  const Size sizes[] = {{104, 1364, 34}, {121, 9, 9},   {122, 320, 200}, {128, 350, 270},
                        {129, 1, 768},   {130, 9, 9},   {131, 9, 9},     {132, 9, 9},
                        {133, 1024, 768}, {135, 300, 90}, {136, 300, 90}, {138, 1024, 768}};
  std::string dir = argv[2];
  std::string mk = "mkdir -p '" + dir + "'";
  if (std::system(mk.c_str()) != 0) return 1;
  for (const Size& s : sizes) {
    std::vector<unsigned char> px(static_cast<size_t>(s.w) * s.h * 4, 0);
    std::string path = dir + "/" + std::to_string(s.id) + ".raw";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(px.data(), 1, px.size(), f);
    std::fclose(f);
  }
  return 0;
}
