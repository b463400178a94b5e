// Lines of the toolpath view drawn straight into a 32-bit picture (the bits of
// a QImage in RGB32): a painter spends about 400 ns on a short line, so a
// million-line path took half a second at every zoom step; stepping the pixels
// here costs a few nanoseconds a pixel.
#pragma once
#include <cstdint>

class TBahnRaster {
 public:
  // iZeilenPixel: pixels from one row to the next (the picture's stride / 4).
  // Only rows iVon .. iBis-1 are written (a band, so that threads may draw the
  // bands of one picture); the lines are stepped as in the whole picture, so
  // the bands join without a seam.
  TBahnRaster(uint32_t* pBits, int iZeilenPixel, int iBreite, int iHoehe, int iVon = 0, int iBis = -1)
      : pBits_(pBits), iZeile_(iZeilenPixel), iBreite_(iBreite), iHoehe_(iHoehe), iVon_(iVon),
        iBis_(iBis < 0 ? iHoehe : iBis) {}

  struct TStift {
    uint32_t iFarbe = 0xff000000;  // 0xffRRGGBB
    int iBreite = 1;               // 2: a 2x2 square at each pixel, reaching up-left
    bool boGestrichelt = false;    // 4 pixels drawn, 2 left out
  };
  // A line from a to b in pixels, both ends drawn, clipped to the picture (a
  // 2-pixel line to all of it but its first row and column).
  // iPhase carries the dashes on along a run of lines; 0 starts a dash.
  void Linie(double ax, double ay, double bx, double by, const TStift& stift, int& iPhase);

 private:
  uint32_t* pBits_;
  int iZeile_, iBreite_, iHoehe_, iVon_, iBis_;
};
