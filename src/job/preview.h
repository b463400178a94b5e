// The two top views of the job (program tab and editor tab): the mapping of
// millimetres to pixels, the layout of the views after the machine's X/Y travel,
// the zoom, the pens of the live drawing, the full preview and the clearing.
// The main window holds the images and panels and calls these with them.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "job/step.h"
#include "machine/types.h"
#include "platform/controls.h"

// Items of the zoom group "Ansicht" and their factors, "500%" down to "10%".
extern const std::vector<std::string> asZoomStufen;
constexpr int cZoomStart = 3;  // "100%"
double reZoomFaktor(int iItemIndex);

// A point (X, Y) in mm to its pixel: column round(X * scale), row
// h - round(Y * scale) - 5, so X 0 Y 0 sits 5 pixels above the bottom edge.
// Inline: a preview computes it for every point of a job.
constexpr int ciVorschauRandUnten = 5;
inline int iVorschauRunde(double re) {
  // Far-away points are clamped well outside the bitmap (the canvas clips
  // them); NaN goes to the upper bound. Then rounded as the window library's
  // Round, to nearest with halves to even: adding and taking away 1.5 * 2^52
  // leaves the integer nearest in the current (nearest) rounding mode, exactly
  // as nearbyint, for any |re| below 2^51, without a library call.
  re = re < 1e8 ? re : 1e8;
  re = re > -1e8 ? re : -1e8;
  constexpr double creRunden = 6755399441055744.0;
  // (Floating-point sums are not reassociated without fast-math, so the two
  // steps stay.)
  return static_cast<int>((re + creRunden) - creRunden);
}
inline TPoint VorschauPixel(double reX, double reY, double reScale, int iHoehe) {
  return TPoint{iVorschauRunde(reX * reScale), iHoehe - iVorschauRunde(reY * reScale) - ciVorschauRandUnten};
}

// Size of the inner view for an outer panel W x H and travels xt, yt (mm): the
// view keeps the travel's proportions and leaves 4 pixels at each side of the
// limiting direction. False for a travel that is not positive: then the caller
// keeps the present layout (a travel of 0 would divide by zero).
struct TVorschauMass {
  int iBreite = 0;
  int iHoehe = 0;
};
bool boVorschauMass(int iW, int iH, double reXWeg, double reYWeg, TVorschauMass& mass);
// Gives the inner panel the size and centres it in the outer one (halves cut).
void ZentriereIn(const TControl& aussen, TControl& innen, const TVorschauMass& mass);

// Pen of the live drawing for the speed index of the move that led to the position.
struct TVorschauStift {
  enum TArt { cLinie, cNurBewegen, cNichts };
  TArt iArt = cNurBewegen;
  TColor iFarbe = clBlack;
  int iBreite = 1;
};
TVorschauStift StiftFuerTempo(uint8_t byTempoZuPosition);

// One live drawing step on an image: a line with the pen to the pixel, the pen
// moved only, or nothing.
void ZeichneSchritt(TImage& image, const TVorschauStift& stift, TPoint ziel);

// Fill the whole bitmap with the canvas's brush; the pen position stays.
void LoescheZeichnung(TImage& image);

// The full preview loop: the caller has reset the interpreter for the preview;
// pulls steps until cfertig and draws cutting moves as thin black lines, moving
// the pen for rapid moves and the move to the start. A step source that never
// ends is cut off after ciVorschauMaxSchritte steps.
using TSchrittQuelle = std::function<TBewegart(TPunkt& areZiel)>;
constexpr long ciVorschauMaxSchritte = 50000000;
void ZeichneVorschau(TImage& image, double reScale, int iHoehe, const TSchrittQuelle& NextMove);
// The same loop drawing on several images at once, each at its own scale and
// height: one run of the interpreter for both previews of a load. The steps
// are pulled on the caller's thread and the lines drawn on another; the images
// get their drawing when the loop ends, so that they may be painted meanwhile.
struct TVorschauBild {
  TImage* pImage;
  double reScale;
  int iHoehe;
};
void ZeichneVorschau(std::initializer_list<TVorschauBild> aBilder, const TSchrittQuelle& NextMove);
// The same loop fed in blocks: the source fills up to n steps and gives how
// many; a cfertig step (not drawn) or none ends the preview. Every view's
// thread reads the same blocks.
using TSchrittBlock = std::function<size_t(TVorschauSchritt* a, size_t n)>;
void ZeichneVorschauAusBloecken(std::initializer_list<TVorschauBild> aBilder, const TSchrittBlock& Bloecke);

// FormatFloat with the patterns "0000.000", ".00", ".000": iMinStellen integer
// digits at least (0: no digit before the separator below 1), iNachkomma
// decimals, rounded half away from zero, with the separator cSep.
std::string sFormatZahl(double re, int iMinStellen, int iNachkomma, char cSep);
// Reads a displayed number back (either separator); false when it is none.
bool boLeseZahl(const std::string& s, double& re);
