// Placeholder until the composer lands: writes empty module files (they fail to load).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") return 2;
  std::string dir = argv[2];
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 1;
  for (int id : {107, 137, 139}) {
    FILE* f = std::fopen((dir + "/" + std::to_string(id) + ".xm").c_str(), "wb");
    if (!f) return 1;
    std::fclose(f);
  }
  return 0;
}
