// Writes the program's manual page, quillvane(1), from the tables the
// commands' usage and help are printed from. Run by the build.
//
// usage: make_manpage OUTPUT
#include <cstdio>
#include <fstream>

#include "headless.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_manpage OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << app::manualPage();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_manpage: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
