#include "job/preview.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

const std::vector<std::string> asZoomStufen = {"500%", "200%", "150%", "100%", "50%", "25%", "10%"};

namespace {
constexpr double areZoomFaktor[] = {5.0, 2.0, 1.5, 1.0, 0.5, 0.25, 0.1};
constexpr int ciRahmen = 8;      // the inner view leaves 4 pixels on each side

// Rounding as the window library's Round: to nearest, halves to even.
int iRunde(double re) { return static_cast<int>(std::nearbyint(re)); }
}  // namespace

double reZoomFaktor(int iItemIndex) {
  if (iItemIndex < 0 || iItemIndex >= static_cast<int>(std::size(areZoomFaktor))) return 1.0;
  return areZoomFaktor[iItemIndex];
}

bool boVorschauMass(int iW, int iH, double reXWeg, double reYWeg, TVorschauMass& mass) {
  if (!(reXWeg > 0) || !(reYWeg > 0)) return false;
  double reBreite, reHoehe;
  if (iW * reYWeg > iH * reXWeg) {
    reHoehe = iH - ciRahmen;
    reBreite = reHoehe * reXWeg / reYWeg;
  } else {
    reBreite = iW - ciRahmen;
    reHoehe = reBreite * reYWeg / reXWeg;
  }
  mass.iBreite = iRunde(reBreite);
  mass.iHoehe = iRunde(reHoehe);
  return mass.iBreite > 0 && mass.iHoehe > 0;
}

void ZentriereIn(const TControl& aussen, TControl& innen, const TVorschauMass& mass) {
  innen.SetBounds((aussen.Width() - mass.iBreite) / 2, (aussen.Height() - mass.iHoehe) / 2, mass.iBreite,
                  mass.iHoehe);
}

TVorschauStift StiftFuerTempo(uint8_t byTempoZuPosition) {
  TVorschauStift s;
  switch (byTempoZuPosition) {
    case cEditVmax:
      s = {TVorschauStift::cLinie, clGreen, 1};
      break;
    case cEditManuellSchnell:
    case cEditManuellLangsam:
      s = {TVorschauStift::cLinie, clBlue, 1};
      break;
    case cEditReferenzSuchTempo:
    case cEditReferenzFreiTempo:
    case cEditSensorSuch:
      s = {TVorschauStift::cLinie, clBlack, 1};
      break;
    case cEditVarbeit:
      s = {TVorschauStift::cLinie, clRed, 2};
      break;
    case cNoEditBohr:
      s.iArt = TVorschauStift::cNichts;
      break;
    default:
      s.iArt = TVorschauStift::cNurBewegen;
      break;
  }
  return s;
}

void ZeichneSchritt(TImage& image, const TVorschauStift& stift, TPoint ziel) {
  TCanvas& c = image.Canvas();
  switch (stift.iArt) {
    case TVorschauStift::cLinie:
      c.Pen.Color = stift.iFarbe;
      c.Pen.Width = stift.iBreite;
      c.LineTo(ziel.X, ziel.Y);
      break;
    case TVorschauStift::cNurBewegen:
      c.MoveTo(ziel.X, ziel.Y);
      break;
    case TVorschauStift::cNichts:
      break;
  }
}

void LoescheZeichnung(TImage& image) {
  TCanvas& c = image.Canvas();
  c.FillRect(Rect(0, 0, c.Width(), c.Height()));
}

void ZeichneVorschau(TImage& image, double reScale, int iHoehe, const TSchrittQuelle& NextMove) {
  ZeichneVorschau({TVorschauBild{&image, reScale, iHoehe}}, NextMove);
}

void ZeichneVorschau(std::initializer_list<TVorschauBild> aBilder, const TSchrittQuelle& NextMove) {
  TPunkt areZiel{};
  ZeichneVorschauAusBloecken(aBilder, [&](TVorschauSchritt* a, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      a[i].iBewegart = NextMove(areZiel);
      a[i].areZiel = areZiel;
      if (a[i].iBewegart == cfertig) return i + 1;
    }
    return n;
  });
}

namespace {
// The lines of a full preview are drawn on threads of their own, one for each
// view, while the interpreter, on the caller's thread, reads the job: they
// share the work of a load. The steps go over in blocks that every view's
// thread reads (none is copied for a view). Each view is drawn into a copy of
// its bitmap, which replaces the view's at the end, so that the window may
// paint the views (or draw the position into them) meanwhile without a race;
// each copy gets the same points in the same order as a drawing in place, so
// the pixels are the same.
//
// The hand-over is by counters alone, and a thread with nothing to do looks
// again after ciWarten: the reader never waits for a lock nor wakes a thread.
// On a busy host each wake-up, with the woken thread taking the reader's
// core, cost the reader about 0.3 ms, longer than a block takes to fill.
class TZeichner {
 public:
  // 2048 steps of 40 bytes a block, sixteen of them: the reader runs ahead of
  // the slowest view by no more than 1.3 MB, some 0.3 ms of its work. They
  // are held at the peak of a load (the whole path planned, the copies of the
  // views), so no more than that: the ring must outlast a view's ciWarten, or
  // the reader, the ring filled, waits too (blocks of 1024 made a preview a
  // third slower; 4096 held 2.6 MB and were no faster).
  static constexpr size_t ciBlock = 2048;

  explicit TZeichner(std::initializer_list<TVorschauBild> aBilder) {
    for (TBlock& b : aBlock_) b.a.resize(ciBlock);
    for (const TVorschauBild& b : aBilder) {
      // A view that gets the very picture of one before it (the two previews
      // of a load at the usual zoom) is not drawn twice: it takes a copy of
      // that one's drawing at the end, so only one copy is held meanwhile.
      const TBild* pVorlage = nullptr;
      for (const auto& v : aBilder_)
        if (!v->pVorlage && boGleichesBild(v->bild, b)) pVorlage = v.get();
      aBilder_.push_back(std::make_unique<TBild>(b, pVorlage));
      aBilder_.back()->c.OnDrawn = nullptr;
    }
    for (auto& b : aBilder_)
      if (!b->pVorlage) b->faden = std::thread([this, p = b.get()] { Zeichne(*p); });
  }
  // Without Ende (an exception in the step source) the views stay as they were.
  ~TZeichner() {
    if (!boGeschlossen_) Schliesse();
  }

  // The block to fill next, once every view has drawn what it held before.
  TVorschauSchritt* Frei() {
    const size_t iGegeben = iGegeben_.load(std::memory_order_relaxed);
    const auto boFrei = [&] {
      for (const auto& b : aBilder_)
        if (!b->pVorlage && b->iGezeichnet.load(std::memory_order_acquire) + ciBlockZahl <= iGegeben) return false;
      return true;
    };
    while (!boFrei()) std::this_thread::sleep_for(ciWarten);
    return aBlock_[iGegeben % ciBlockZahl].a.data();
  }
  // Hands the block from Frei, its first n steps filled, to every view.
  void Gib(size_t n) {
    if (n == 0) return;
    const size_t iGegeben = iGegeben_.load(std::memory_order_relaxed);
    aBlock_[iGegeben % ciBlockZahl].n = n;
    iGegeben_.store(iGegeben + 1, std::memory_order_release);
  }

  // Waits for the last lines and gives each view its drawing.
  void Ende() {
    Schliesse();
    // A copy of a drawing goes before that drawing replaces its view's
    // picture only where that view was laid out anew meanwhile (its picture
    // then is the drawing cut or grown); else it is taken from the view,
    // after the view's old picture went.
    for (auto& b : aBilder_)
      if (b->pVorlage && !boGleicheGroesse(b->pVorlage->c, b->pVorlage->bild.pImage->Canvas())) b->c = b->pVorlage->c;
    for (auto& b : aBilder_)
      if (!b->pVorlage) b->bild.pImage->Canvas().TakeDrawing(std::move(b->c));
    for (auto& b : aBilder_) {
      if (!b->pVorlage) continue;
      if (b->c.Width() == 0) b->c = b->pVorlage->bild.pImage->Canvas();
      b->bild.pImage->Canvas().TakeDrawing(std::move(b->c));
    }
  }

 private:
  static constexpr size_t ciBlockZahl = 16;
  static constexpr std::chrono::microseconds ciWarten{200};

  struct TBlock {
    std::vector<TVorschauSchritt> a;
    size_t n = 0;
  };
  struct TBild {
    TBild(const TVorschauBild& b, const TBild* pV) : bild(b), c(pV ? TCanvas() : b.pImage->Canvas()), pVorlage(pV) {}
    TVorschauBild bild;
    TCanvas c;
    const TBild* pVorlage;  // the view drawn in its place, or none
    std::atomic<size_t> iGezeichnet{0};  // blocks drawn
    std::thread faden;
  };

  static bool boGleicheGroesse(const TCanvas& a, const TCanvas& b) {
    return a.Width() == b.Width() && a.Height() == b.Height();
  }
  // The same place and size of the points, the same picture and pen to start from.
  static bool boGleichesBild(const TVorschauBild& a, const TVorschauBild& b) {
    const TCanvas &ca = a.pImage->Canvas(), &cb = b.pImage->Canvas();
    return a.reScale == b.reScale && a.iHoehe == b.iHoehe && boGleicheGroesse(ca, cb) && ca.PenPos() == cb.PenPos() &&
           ca.Pen.Color == cb.Pen.Color && ca.Pen.Width == cb.Pen.Width && ca.Pixels() == cb.Pixels();
  }

  void Schliesse() {
    boEnde_.store(true, std::memory_order_release);
    for (auto& b : aBilder_)
      if (b->faden.joinable()) b->faden.join();
    boGeschlossen_ = true;
  }

  void Zeichne(TBild& z) {
    for (;;) {
      const size_t j = z.iGezeichnet.load(std::memory_order_relaxed);
      if (iGegeben_.load(std::memory_order_acquire) <= j) {
        // The end is set after the last block was handed over.
        if (boEnde_.load(std::memory_order_acquire) && iGegeben_.load(std::memory_order_acquire) <= j) return;
        std::this_thread::sleep_for(ciWarten);
        continue;
      }
      const TBlock& b = aBlock_[j % ciBlockZahl];
      for (size_t i = 0; i < b.n; ++i) {
        const TVorschauSchritt& s = b.a[i];
        const bool boBewegen = s.iBewegart == cSchnell || s.iBewegart == cZuStart;
        if (!boBewegen && s.iBewegart != cFraes) continue;
        const TPoint q = VorschauPixel(s.areZiel[0], s.areZiel[1], z.bild.reScale, z.bild.iHoehe);
        if (boBewegen)
          z.c.MoveTo(q.X, q.Y);
        else
          z.c.LineTo(q.X, q.Y);
      }
      z.iGezeichnet.store(j + 1, std::memory_order_release);
    }
  }

  std::vector<std::unique_ptr<TBild>> aBilder_;
  TBlock aBlock_[ciBlockZahl];
  std::atomic<size_t> iGegeben_{0};  // blocks handed over
  std::atomic<bool> boEnde_{false};
  bool boGeschlossen_ = false;
};
}  // namespace

void ZeichneVorschauAusBloecken(std::initializer_list<TVorschauBild> aBilder, const TSchrittBlock& Bloecke) {
  for (const TVorschauBild& b : aBilder) {
    b.pImage->Canvas().Pen.Color = clBlack;
    b.pImage->Canvas().Pen.Width = 1;
  }
  TZeichner zeichner(aBilder);
  for (long l = 0; l < ciVorschauMaxSchritte;) {
    TVorschauSchritt* a = zeichner.Frei();
    const size_t n = Bloecke(a, static_cast<size_t>(std::min<long>(TZeichner::ciBlock, ciVorschauMaxSchritte - l)));
    l += static_cast<long>(n);
    const bool boFertig = n == 0 || a[n - 1].iBewegart == cfertig;
    zeichner.Gib(n);
    if (boFertig) break;
  }
  zeichner.Ende();
}

std::string sFormatZahl(double re, int iMinStellen, int iNachkomma, char cSep) {
  if (!std::isfinite(re)) re = 0;
  double reBetrag = std::fabs(re);
  // Half away from zero, as FormatFloat rounds; a tiny nudge keeps 2.0005 at 2.001.
  double reFaktor = std::pow(10.0, iNachkomma);
  double reGerundet = std::floor(reBetrag * reFaktor + 0.5 + 1e-9) / reFaktor;
  if (reGerundet > 1e15) reGerundet = 1e15;
  char ac[64];
  auto [pEnde, ec] = std::to_chars(ac, ac + sizeof ac, reGerundet, std::chars_format::fixed, iNachkomma);
  std::string s = ec == std::errc() ? std::string(ac, pEnde) : std::string("0");
  size_t iPunkt = s.find('.');
  std::string sGanz = iPunkt == std::string::npos ? s : s.substr(0, iPunkt);
  std::string sNach = iPunkt == std::string::npos ? "" : s.substr(iPunkt + 1);
  if (sGanz == "0" && iMinStellen == 0) sGanz.clear();
  while (static_cast<int>(sGanz.size()) < iMinStellen) sGanz.insert(sGanz.begin(), '0');
  bool boNull = reGerundet == 0.0;
  std::string sErgebnis = (re < 0 && !boNull) ? "-" : "";
  sErgebnis += sGanz;
  if (iNachkomma > 0) sErgebnis += cSep + sNach;
  return sErgebnis;
}

bool boLeseZahl(const std::string& s, double& re) {
  std::string t = s;
  for (char& c : t)
    if (c == ',') c = '.';
  // from_chars: independent of the C locale, which a window library may change.
  const char* pAnfang = t.data();
  const char* pEnde = t.data() + t.size();
  if (pAnfang != pEnde && *pAnfang == '+') ++pAnfang;
  auto [p, ec] = std::from_chars(pAnfang, pEnde, re);
  return ec == std::errc() && p == pEnde && std::isfinite(re);
}
