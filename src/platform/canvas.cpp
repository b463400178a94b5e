// Bitmap canvas: lines by the raster rule documented in controls.h, clipped to
// the bitmap before stepping.
#include <algorithm>
#include <cstdlib>

#include "platform/controls.h"

void TCanvas::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == iWidth_ && h == iHeight_) return;
  std::vector<TColor> a(static_cast<size_t>(w) * h, clWhite);
  for (int y = 0; y < std::min(h, iHeight_); ++y)
    for (int x = 0; x < std::min(w, iWidth_); ++x) a[static_cast<size_t>(y) * w + x] = aPixels_[static_cast<size_t>(y) * iWidth_ + x];
  aPixels_ = std::move(a);
  iWidth_ = w;
  iHeight_ = h;
  Drawn();
}

void TCanvas::TakeDrawing(TCanvas&& c) {
  const int w = iWidth_, h = iHeight_;
  aPixels_ = std::move(c.aPixels_);
  iWidth_ = c.iWidth_;
  iHeight_ = c.iHeight_;
  penPos_ = c.penPos_;
  Pen = c.Pen;
  SetSize(w, h);
  Drawn();
}

TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= iWidth_ || y >= iHeight_) return clWhite;
  return aPixels_[static_cast<size_t>(y) * iWidth_ + x];
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  if (x < 0 || y < 0 || x >= iWidth_ || y >= iHeight_) return;
  aPixels_[static_cast<size_t>(y) * iWidth_ + x] = c;
  Drawn();
}

void TCanvas::FillRect(const TRect& r) {
  int l = std::max(0, r.Left), t = std::max(0, r.Top);
  int rr = std::min(iWidth_, r.Right), b = std::min(iHeight_, r.Bottom);
  for (int y = t; y < b; ++y)
    std::fill(aPixels_.begin() + static_cast<size_t>(y) * iWidth_ + l, aPixels_.begin() + static_cast<size_t>(y) * iWidth_ + rr,
              Brush.Color);
  Drawn();
}

void TCanvas::OverlayColor(const TCanvas& other, TColor c) {
  if (other.iWidth_ != iWidth_ || other.iHeight_ != iHeight_) return;
  for (size_t i = 0; i < aPixels_.size(); ++i)
    if (other.aPixels_[i] == c) aPixels_[i] = c;
  Drawn();
}

// One point of the thin line, with the pen's nib around it.
void TCanvas::Plot(int x, int y) {
  int w = std::max(1, Pen.Width);
  if (w == 1) {
    if (x >= 0 && y >= 0 && x < iWidth_ && y < iHeight_) aPixels_[static_cast<size_t>(y) * iWidth_ + x] = Pen.Color;
    return;
  }
  // Offsets -(w/2) .. (w-1)/2; a pixel belongs to the nib when its centre lies
  // within the disc of diameter w. In doubled units the centre offset is 2d
  // (odd w) or 2d+1 (even w, centre half a pixel up-left).
  int iLo = -(w / 2), iHi = (w - 1) / 2, iOdd = (w % 2 == 0) ? 1 : 0;
  for (int dy = iLo; dy <= iHi; ++dy) {
    for (int dx = iLo; dx <= iHi; ++dx) {
      int ex = 2 * dx + iOdd, ey = 2 * dy + iOdd;
      if (ex * ex + ey * ey > w * w) continue;
      int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < iWidth_ && py < iHeight_) aPixels_[static_cast<size_t>(py) * iWidth_ + px] = Pen.Color;
    }
  }
}

void TCanvas::LineTo(int x, int y) {
  const int64_t x0 = penPos_.X, y0 = penPos_.Y;
  penPos_ = TPoint{x, y};
  const int64_t dx = x - x0, dy = y - y0;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const bool boXMajor = adx >= ady;
  const int64_t n = boXMajor ? adx : ady;  // steps along the major axis
  const int64_t m = boXMajor ? ady : adx;
  if (n == 0) return;  // zero length: the end point is excluded, nothing drawn
  const int64_t sMaj = (boXMajor ? dx : dy) < 0 ? -1 : 1;
  const int64_t sMin = (boXMajor ? dy : dx) < 0 ? -1 : 1;
  if (Pen.Width <= 1 && x0 >= 0 && y0 >= 0 && x0 < iWidth_ && y0 < iHeight_ && x >= 0 && y >= 0 && x < iWidth_ &&
      y < iHeight_) {
    // Both ends inside: every pixel of the line is, so it is stepped through
    // the bitmap without clipping (most preview lines are a few pixels long).
    DunneLinieInnen(x0, y0, n, m, boXMajor ? sMaj : sMaj * iWidth_, boXMajor ? sMin * iWidth_ : sMin);
    Drawn();
    return;
  }
  const int64_t maj0 = boXMajor ? x0 : y0, min0 = boXMajor ? y0 : x0;
  // Clip along the major axis to the bitmap widened by the nib.
  const int64_t iMargin = std::max(1, Pen.Width);
  const int64_t lo = -iMargin, hi = (boXMajor ? iWidth_ : iHeight_) + iMargin;
  const int64_t loMin = -iMargin, hiMin = (boXMajor ? iHeight_ : iWidth_) + iMargin;
  int64_t iFirst = 0, iLast = n - 1;
  if (sMaj > 0) {
    iFirst = std::max(iFirst, lo - maj0);
    iLast = std::min(iLast, hi - maj0);
  } else {
    iFirst = std::max(iFirst, maj0 - hi);
    iLast = std::min(iLast, maj0 - lo);
  }
  if (iFirst > iLast) {
    Drawn();
    return;
  }
  // off(i) = floor((2im + n) / 2n), the minor offset rounded half up, stepped
  // incrementally: q and r are its quotient and remainder; each step adds 2m to
  // r, which passes 2n at most once since m <= n. Only a line clipped at its
  // start needs a division for its first point, in 128 bits when i and m may
  // each approach 2^32 (far-away points).
  int64_t q = 0, r = n;
  if (iFirst > 0) {
    if (iFirst < (int64_t{1} << 30) && m < (int64_t{1} << 30)) {
      const int64_t num0 = 2 * iFirst * m + n;
      q = num0 / (2 * n);
      r = num0 % (2 * n);
    } else {
      const __int128 num0 = static_cast<__int128>(2) * iFirst * m + n;
      q = static_cast<int64_t>(num0 / (2 * n));
      r = static_cast<int64_t>(num0 % (2 * n));
    }
  }
  const bool boDuenn = Pen.Width <= 1;
  for (int64_t i = iFirst; i <= iLast; ++i) {
    const int64_t a = maj0 + sMaj * i, b = min0 + sMin * q;
    if (b >= loMin && b <= hiMin) {
      const int px = static_cast<int>(boXMajor ? a : b), py = static_cast<int>(boXMajor ? b : a);
      if (!boDuenn) {
        Plot(px, py);
      } else if (px >= 0 && py >= 0 && px < iWidth_ && py < iHeight_) {
        aPixels_[static_cast<size_t>(py) * iWidth_ + px] = Pen.Color;
      }
    }
    r += 2 * m;
    if (r >= 2 * n) {
      r -= 2 * n;
      ++q;
    }
  }
  Drawn();
}

// The same steps as the clipped loop from i = 0 (q 0, r n), as offsets into the
// pixels: iMaj and iMin are the moves of one step along each axis.
void TCanvas::DunneLinieInnen(int64_t x0, int64_t y0, int64_t n, int64_t m, int64_t iMaj, int64_t iMin) {
  TColor* p = aPixels_.data() + y0 * iWidth_ + x0;
  const TColor c = Pen.Color;
  const int64_t n2 = 2 * n, m2 = 2 * m;
  int64_t r = n;
  for (int64_t i = 0; i < n; ++i) {
    *p = c;
    r += m2;
    // Without a branch: whether the minor step comes is data, not a guess.
    const bool boNeben = r >= n2;
    r -= boNeben ? n2 : 0;
    p += iMaj + (boNeben ? iMin : 0);
  }
}
