// Writes the bundled example: a small drawing in an enhanced metafile,
// made the same way the test fixtures are.
#include <cstdio>
#include <fstream>

#include "platform/gdi/GdiObjects.h"
#include "tests/support/EmfBuilder.h"

using namespace kelvo;
using kelvo::test::EmfBuilder;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvo_make_example OUTPUT.emf\n");
    return 2;
  }
  // 160 by 100 millimetres, drawn in hundredths of a millimetre.
  const auto emf = EmfBuilder()
                       .Bounds({0, 0, 605, 378})
                       .Frame({0, 0, 16000, 10000})
                       .Handles(6)
                       .SetMapMode(MM_ANISOTROPIC)
                       .SetWindowExt(16000, 10000)
                       .SetViewportExt(605, 378)
                       .CreatePen(1, PS_SOLID, 60, RGB(20, 40, 120))
                       .CreateBrush(2, BS_SOLID, RGB(250, 210, 60))
                       .CreateBrush(3, BS_SOLID, RGB(90, 170, 220))
                       .CreatePen(4, PS_DASH, 0, RGB(200, 30, 30))
                       .SelectObject(1)
                       .SelectObject(2)
                       .Rectangle({500, 500, 7500, 4500})
                       .SelectObject(3)
                       .Ellipse({8500, 500, 15500, 4500})
                       .RoundRect({500, 5500, 7500, 9500}, 1500, 1500)
                       .SelectObject(2)
                       .Pie({8500, 5500, 15500, 9500}, {15500, 7500}, {12000, 5500})
                       .SelectObject(4)
                       .MoveTo(500, 5000)
                       .LineTo(15500, 5000)
                       .Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(emf.data()), static_cast<std::streamsize>(emf.size()));
  return out ? 0 : 1;
}
