#include "job/preview.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

namespace {
// The lines of a full preview are drawn on threads of their own, one for each
// view, while the interpreter, on the caller's thread, reads the job: they
// share the work of a load (a 5,000,000-line job: about 1 s of reading and
// 0.6 s of drawing both views). The points go over in blocks; each view is drawn into a copy of
// its bitmap, which replaces the view's at the end, so that the window may
// paint the views (or draw the position into them) meanwhile without a race.
// Each copy gets the same points in the same order as a drawing in place, so
// the pixels are the same.
class TZeichenFaden {
 public:
  explicit TZeichenFaden(std::initializer_list<TVorschauBild> aBilder) {
    for (const TVorschauBild& b : aBilder) {
      aBilder_.push_back({b, b.pImage->Canvas()});
      aBilder_.back().c.OnDrawn = nullptr;
    }
    block_.reserve(ciBlock);
    faden_ = std::thread([this] { Zeichne(); });
  }
  // Without Ende (an exception in the step source) the views stay as they were.
  ~TZeichenFaden() {
    if (faden_.joinable()) Schliesse();
  }

  void Punkt(double reX, double reY, bool boBewegen) {
    block_.push_back({reX, reY, boBewegen});
    if (block_.size() == ciBlock) Gib();
  }

  // Waits for the last lines and gives each view its drawing.
  void Ende() {
    Gib();
    Schliesse();
    for (TBild& b : aBilder_) b.bild.pImage->Canvas().TakeDrawing(std::move(b.c));
  }

 private:
  struct TPunkt2 {
    double reX, reY;
    bool boBewegen;
  };
  using TBlock = std::vector<TPunkt2>;
  struct TBild {
    TVorschauBild bild;
    TCanvas c;
  };
  // 8192 points of 24 bytes a block, at most eight waiting: the reader runs
  // ahead by no more than 1.5 MB.
  static constexpr size_t ciBlock = 8192;
  static constexpr size_t ciWartend = 8;

  void Gib() {
    if (block_.empty()) return;
    std::unique_lock<std::mutex> l(m_);
    cvFrei_.wait(l, [this] { return voll_.size() < ciWartend; });
    voll_.push_back(std::move(block_));
    if (frei_.empty()) {
      block_ = TBlock();
    } else {
      block_ = std::move(frei_.back());
      frei_.pop_back();
    }
    block_.clear();
    block_.reserve(ciBlock);
    cvVoll_.notify_one();
  }

  void Schliesse() {
    {
      std::lock_guard<std::mutex> l(m_);
      boEnde_ = true;
    }
    cvVoll_.notify_one();
    faden_.join();
  }

  void Zeichne() {
    for (;;) {
      TBlock b;
      {
        std::unique_lock<std::mutex> l(m_);
        cvVoll_.wait(l, [this] { return !voll_.empty() || boEnde_; });
        if (voll_.empty()) return;
        b = std::move(voll_.front());
        voll_.pop_front();
      }
      cvFrei_.notify_one();
      for (TBild& z : aBilder_)
        for (const TPunkt2& p : b) {
          const TPoint q = VorschauPixel(p.reX, p.reY, z.bild.reScale, z.bild.iHoehe);
          if (p.boBewegen)
            z.c.MoveTo(q.X, q.Y);
          else
            z.c.LineTo(q.X, q.Y);
        }
      std::lock_guard<std::mutex> l(m_);
      frei_.push_back(std::move(b));
    }
  }

  std::vector<TBild> aBilder_;
  TBlock block_;  // being filled by the reader
  std::mutex m_;
  std::condition_variable cvVoll_, cvFrei_;
  std::deque<TBlock> voll_;
  std::vector<TBlock> frei_;
  bool boEnde_ = false;
  std::thread faden_;
};
}  // namespace

void ZeichneVorschau(std::initializer_list<TVorschauBild> aBilder, const TSchrittQuelle& NextMove) {
  for (const TVorschauBild& b : aBilder) {
    b.pImage->Canvas().Pen.Color = clBlack;
    b.pImage->Canvas().Pen.Width = 1;
  }
  // A drawing thread for each view: drawing both on one thread takes longer
  // than the reading.
  std::vector<std::unique_ptr<TZeichenFaden>> aFaeden;
  for (const TVorschauBild& b : aBilder) aFaeden.push_back(std::make_unique<TZeichenFaden>(std::initializer_list<TVorschauBild>{b}));
  TPunkt areZiel{};
  for (long l = 0; l < ciVorschauMaxSchritte; ++l) {
    TBewegart iArt = NextMove(areZiel);
    if (iArt == cfertig) break;
    const bool boBewegen = iArt == cSchnell || iArt == cZuStart;
    if (!boBewegen && iArt != cFraes) continue;
    for (auto& f : aFaeden) f->Punkt(areZiel[0], areZiel[1], boBewegen);
  }
  for (auto& f : aFaeden) f->Ende();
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
