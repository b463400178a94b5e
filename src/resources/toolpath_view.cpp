#include "resources/toolpath_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "console/form.h"
#include "resources/toolpath_raster.h"

namespace {
constexpr int ciRand = 12;                // pixels around the fitted travel
constexpr double creZoomSchritt = 1.25;   // one wheel notch
constexpr double creMinMassstab = 0.01;   // pixels per mm
constexpr double creMaxMassstab = 2000;
constexpr double creMinAbstand = 0.75;    // pixels: closer points of a run are drawn as one
constexpr int ciPruefMs = 40;             // how often the live position is looked at
constexpr size_t ciPunkteJeBand = 50000;  // a smaller plan is drawn on the window's thread alone
constexpr int ciMaxBaender = 4;
// A plan this big takes longer than a frame to draw (1,000,000 points: about
// 150 ms), so the wheel first rescales the picture it has; the exact one is
// drawn once no notch has come for ciGenauMs.
constexpr size_t ciPunkteSkaliert = 50000;
constexpr int ciGenauMs = 150;
const QColor ccHintergrund(246, 246, 246), ccWeg(255, 255, 255), ccRahmen(150, 150, 150);
const QColor ccRasterFein(236, 236, 236), ccRasterGrob(212, 212, 212);
const QColor ccSchnitt(40, 40, 40), ccEilgang(150, 160, 210), ccLoch(30, 90, 160);
const QColor ccGeschnitten(220, 30, 30), ccWerkzeug(230, 120, 0);

constexpr size_t ciGrosseSeite = size_t{2} << 20;

// A picture of 20 MB or so in huge pages where the system offers them: a line
// along the columns then steps within a page instead of touching a new 4 KiB
// page at every pixel.
QImage GrossesBild(QSize g) {
  const size_t iZeile = static_cast<size_t>(g.width()) * 4;
  const size_t iGroesse = (iZeile * g.height() + ciGrosseSeite - 1) / ciGrosseSeite * ciGrosseSeite;
  void* p = std::aligned_alloc(ciGrosseSeite, iGroesse);
  if (!p) return QImage(g, QImage::Format_RGB32);
  ::madvise(p, iGroesse, MADV_HUGEPAGE);
  return QImage(static_cast<uchar*>(p), g.width(), g.height(), static_cast<qsizetype>(iZeile), QImage::Format_RGB32,
                [](void* q) { std::free(q); }, p);
}

// The job's travel in mm, as the settings give it (the program's previews use the same).
QSizeF Weg(TForm1& f) {
  const double x = f.MyMachine->areMotorParameter[0][cEditAchse], y = f.MyMachine->areMotorParameter[1][cEditAchse];
  return QSizeF(x > 0 ? x : 100, y > 0 ? y : 100);
}
}  // namespace

ToolpathView::ToolpathView(TForm1& f, QWidget* pParent) : QWidget(pParent), f_(f) {
  setObjectName("ToolpathView");
  setMouseTracking(false);
  setCursor(Qt::OpenHandCursor);
  connect(&timer_, &QTimer::timeout, this, [this] { Pruefe(); });
  timer_.start(ciPruefMs);
  genauTimer_.setSingleShot(true);
  genauTimer_.setInterval(ciGenauMs);
  connect(&genauTimer_, &QTimer::timeout, this, [this] { update(); });
}

void ToolpathView::ZeichneGenau() {
  genauTimer_.stop();
  update();
}

QPointF ToolpathView::ZuPixel(double reX, double reY) const {
  return QPointF(ursprung_.x() + reX * reMassstab_, ursprung_.y() - reY * reMassstab_);
}

QPointF ToolpathView::ZuMm(QPointF p) const {
  return QPointF((p.x() - ursprung_.x()) / reMassstab_, (ursprung_.y() - p.y()) / reMassstab_);
}

QPointF ToolpathView::MarkerPixel() const {
  const TPunkt p = f_.MyMachine->rPosition();
  return ZuPixel(p[0], p[1]);
}

void ToolpathView::Einpassen() {
  const QSizeF w = Weg(f_);
  const double b = std::max(1, width() - 2 * ciRand), h = std::max(1, height() - 2 * ciRand);
  const double reNeu = std::clamp(std::min(b / w.width(), h / w.height()), creMinMassstab, creMaxMassstab);
  const QPointF neu(ciRand + (b - w.width() * reNeu) / 2, height() - ciRand - (h - w.height() * reNeu) / 2);
  boEingepasst_ = true;
  if (reNeu == reMassstab_ && neu == ursprung_) return;
  reMassstab_ = reNeu;
  ursprung_ = neu;
  update();
}

// What changed since the last look: a new plan or a cleared cut draws the
// picture again, new cut points are added to it, a move moves the marker.
void ToolpathView::Pruefe() {
  const TWerkzeugbahn& w = f_.Werkzeugbahn;
  if (w.PlanStand() != iPlanStand_ || w.Schnitt().size() < iSchnittGezeichnet_) {
    boBildGueltig_ = false;
    update();
  } else if (w.Schnitt().size() > iSchnittGezeichnet_ && boBildGueltig_) {
    ZeichneSchnittDazu();
    update();
  }
  if (boEingepasst_) Einpassen();  // the travel may have been changed in the settings
  const QPointF m = MarkerPixel();
  if (m != marker_) {
    marker_ = m;
    update();
  }
}

// Grid lines every 1, 10 or 100 mm, the finest that keeps 8 pixels between them,
// every tenth line darker.
void ToolpathView::Raster(QPainter& g, QRectF r) const {
  double reSchritt = 1;
  while (reSchritt * reBildMassstab_ < 8 && reSchritt < 1e6) reSchritt *= 10;
  for (int iGrob = 0; iGrob < 2; ++iGrob) {
    const double d = iGrob ? reSchritt * 10 : reSchritt;
    g.setPen(QPen(iGrob ? ccRasterGrob : ccRasterFein, 1));
    for (double x = std::ceil(r.left() / d) * d; x <= r.right(); x += d)
      g.drawLine(BildPixel(x, r.top()), BildPixel(x, r.bottom()));
    for (double y = std::ceil(r.top() / d) * d; y <= r.bottom(); y += d)
      g.drawLine(BildPixel(r.left(), y), BildPixel(r.right(), y));
  }
}

void ToolpathView::ZeichneBild() {
  ++iZeichnungen_;
  const TWerkzeugbahn& w = f_.Werkzeugbahn;
  iPlanStand_ = w.PlanStand();
  const QSize groesse(std::max(1, 3 * width()), std::max(1, 3 * height()));
  if (bild_.size() != groesse) bild_ = GrossesBild(groesse);
  reBildMassstab_ = reMassstab_;
  bildUrsprung_ = ursprung_ + QPointF(width(), height());
  bild_.fill(ccHintergrund);
  QPainter g(&bild_);
  // The travel, its grid and the zero point.
  const QSizeF s = Weg(f_);
  const QRectF rWeg(BildPixel(0, s.height()), BildPixel(s.width(), 0));
  g.fillRect(rWeg, ccWeg);
  Raster(g, QRectF(0, 0, s.width(), s.height()));
  g.setPen(QPen(ccRahmen, 1));
  g.drawRect(rWeg);
  g.end();
  if (w.boPlanFertig()) {
    // Rapids first, the cuts over them; straight into the picture's pixels,
    // a big plan in bands on threads of their own.
    const int iBaender = w.PunktZahl() < ciPunkteJeBand
                             ? 1
                             : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, ciMaxBaender);
    uint32_t* pBits = reinterpret_cast<uint32_t*>(bild_.bits());  // detached here, once
    auto fnBand = [this, pBits](int iVon, int iBis) {
      ZeichnePlan(pBits, false, iVon, iBis);
      ZeichnePlan(pBits, true, iVon, iBis);
    };
    std::vector<std::thread> aThreads;
    const int h = bild_.height();
    for (int b = 1; b < iBaender; ++b) aThreads.emplace_back(fnBand, h * b / iBaender, h * (b + 1) / iBaender);
    fnBand(0, h / iBaender);
    for (std::thread& t : aThreads) t.join();
    g.begin(&bild_);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(ccLoch, 1.2));
    const QRectF rBild(QPointF(0, 0), QSizeF(bild_.size()));
    for (const TWerkzeugbahn::TLoch& l : w.Loecher()) {
      const double r = std::max(2.0, l.reDurchmesser * reBildMassstab_ / 2);
      const QPointF c = BildPixel(l.p.x, l.p.y);
      if (rBild.adjusted(-r - 2, -r - 2, r + 2, r + 2).contains(c)) g.drawEllipse(c, r, r);
    }
    g.end();
  }
  // The zero point: a small cross of the two axes.
  g.begin(&bild_);
  const QPointF o = BildPixel(0, 0);
  g.setPen(QPen(QColor(200, 40, 40), 2));
  g.drawLine(o, o + QPointF(24, 0));
  g.setPen(QPen(QColor(40, 150, 40), 2));
  g.drawLine(o, o - QPointF(0, 24));
  g.setPen(QPen(Qt::black, 1));
  g.drawEllipse(o, 3, 3);
  g.end();
  iSchnittGezeichnet_ = 0;
  boBildGueltig_ = true;
  ZeichneSchnittDazu();
}

// The planned path's cuts or its rapids (a hole's point is reached by a rapid)
// in the rows iVon .. iBis-1 of the picture: runs of one kind with points
// closer than a pixel merged, and pieces of the plan whose box lies outside
// the band skipped, so that a zoom into a big job steps only what it shows.
// Each piece starts its dashes afresh and ends on its last point, so a piece
// is drawn alike whether the pieces before it were skipped or not, and the
// bands join.
void ToolpathView::ZeichnePlan(uint32_t* pBits, bool boSchnitte, int iVon, int iBis) const {
  const TWerkzeugbahn& w = f_.Werkzeugbahn;
  const auto& aA = w.Arten();
  const auto& aK = w.Stuecke();
  TWerkzeugbahn::TPunktF aP[TWerkzeugbahn::ciStueck];
  TBahnRaster raster(pBits, static_cast<int>(bild_.bytesPerLine() / 4), bild_.width(), bild_.height(), iVon, iBis);
  const TBahnRaster::TStift stift{boSchnitte ? ccSchnitt.rgb() : ccEilgang.rgb(), 1, !boSchnitte};
  const double reL = -2, reR = bild_.width() + 2, reO = iVon - 2, reU = iBis + 2;
  QPointF letzter = BildPixel(0, 0);
  for (size_t k = 0; k < aK.size(); ++k) {
    const size_t iAnfang = k * TWerkzeugbahn::ciStueck, iEnde = std::min(w.PunktZahl(), iAnfang + TWerkzeugbahn::ciStueck);
    const QPointF lo = BildPixel(aK[k].lu.x, aK[k].ro.y), ru = BildPixel(aK[k].ro.x, aK[k].lu.y);
    if (ru.x() < reL || lo.x() > reR || ru.y() < reO || lo.y() > reU) {
      const TWerkzeugbahn::TPunktF e = w.StueckEnde(k);
      letzter = BildPixel(e.x, e.y);
      continue;
    }
    w.LiesStueck(k, aP);
    int iPhase = 0;
    for (size_t i = iAnfang; i < iEnde; ++i) {
      const QPointF p = BildPixel(aP[i - iAnfang].x, aP[i - iAnfang].y);
      const TWerkzeugbahn::TArt iArt = TWerkzeugbahn::Art(aA[i]);
      const bool boLetzterGleich = i + 1 < iEnde && TWerkzeugbahn::Art(aA[i + 1]) == iArt;
      if (boLetzterGleich && std::abs(p.x() - letzter.x()) < creMinAbstand &&
          std::abs(p.y() - letzter.y()) < creMinAbstand)
        continue;
      if ((iArt == TWerkzeugbahn::cSchnitt) == boSchnitte)
        raster.Linie(letzter.x(), letzter.y(), p.x(), p.y(), stift, iPhase);
      else
        iPhase = 0;
      letzter = p;
    }
  }
}

// The cut since the start, red over the plan, from the first point not yet drawn.
void ToolpathView::ZeichneSchnittDazu() {
  const auto& aS = f_.Werkzeugbahn.Schnitt();
  const auto& aNeu = f_.Werkzeugbahn.SchnittNeu();
  if (iSchnittGezeichnet_ >= aS.size()) return;
  TBahnRaster raster(reinterpret_cast<uint32_t*>(bild_.bits()), static_cast<int>(bild_.bytesPerLine() / 4),
                     bild_.width(), bild_.height());
  const TBahnRaster::TStift stift{ccGeschnitten.rgb(), 2, false};
  int iPhase = 0;
  for (size_t i = std::max<size_t>(iSchnittGezeichnet_, 1); i < aS.size(); ++i) {
    if (aNeu[i]) continue;
    const QPointF a = BildPixel(aS[i - 1].x, aS[i - 1].y), b = BildPixel(aS[i].x, aS[i].y);
    raster.Linie(a.x(), a.y(), b.x(), b.y(), stift, iPhase);
  }
  iSchnittGezeichnet_ = aS.size();
}

// The picture holds the whole view at the view's scale, so that it is only moved.
bool ToolpathView::boBildDeckt() const {
  const QPointF versatz = ursprung_ - bildUrsprung_;
  return reBildMassstab_ == reMassstab_ && versatz.x() <= 0 && versatz.y() <= 0 && versatz.x() >= -2 * width() &&
         versatz.y() >= -2 * height();
}

// The picture drawn at another scale, stretched to the view's (nearest pixel):
// a view pixel v shows the picture's pixel bildUrsprung + (v - ursprung) / k.
// Only the part that falls into the view is scaled; beyond the picture is background.
void ToolpathView::ZeigeSkaliert(QPainter& g) const {
  g.fillRect(rect(), ccHintergrund);
  const double k = reMassstab_ / reBildMassstab_;
  const QRectF rQuelle = QRectF(bildUrsprung_ - ursprung_ / k, QSizeF(size()) / k)
                             .intersected(QRectF(QPointF(0, 0), QSizeF(bild_.size())));
  if (rQuelle.isEmpty()) return;
  const QRectF rZiel(ursprung_ + (rQuelle.topLeft() - bildUrsprung_) * k, rQuelle.size() * k);
  g.drawImage(rZiel, bild_, rQuelle);
}

void ToolpathView::paintEvent(QPaintEvent*) {
  // A new plan or size: draw the picture again; a zoom or a pan past the
  // picture's margin too, unless the wheel is turning a big plan (then the
  // picture it has is rescaled until the wheel rests).
  const bool boSkalieren = genauTimer_.isActive() && f_.Werkzeugbahn.PunktZahl() >= ciPunkteSkaliert;
  if (!boBildGueltig_ || bild_.width() != 3 * width() || bild_.height() != 3 * height() ||
      (!boBildDeckt() && !boSkalieren))
    ZeichneBild();
  QPainter g(this);
  if (boBildDeckt())
    g.drawImage(ursprung_ - bildUrsprung_, bild_);
  else
    ZeigeSkaliert(g);
  // The tool at the live position.
  const QPointF m = MarkerPixel();
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(QPen(ccWerkzeug, 2));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(m, 7, 7);
  g.drawLine(m - QPointF(11, 0), m + QPointF(11, 0));
  g.drawLine(m - QPointF(0, 11), m + QPointF(0, 11));
}

void ToolpathView::wheelEvent(QWheelEvent* e) {
  const QPointF p = e->position();
  const QPointF mm = ZuMm(p);
  const double f = std::pow(creZoomSchritt, e->angleDelta().y() / 120.0);
  reMassstab_ = std::clamp(reMassstab_ * f, creMinMassstab, creMaxMassstab);
  // The point under the pointer stays under it.
  ursprung_ = QPointF(p.x() - mm.x() * reMassstab_, p.y() + mm.y() * reMassstab_);
  boEingepasst_ = false;
  if (f_.Werkzeugbahn.PunktZahl() >= ciPunkteSkaliert) genauTimer_.start();
  update();
  e->accept();
}

void ToolpathView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  ziehen_ = e->position().toPoint();
  boZieht_ = true;
  setCursor(Qt::ClosedHandCursor);
}

void ToolpathView::mouseMoveEvent(QMouseEvent* e) {
  if (!boZieht_) return;
  const QPoint p = e->position().toPoint();
  ursprung_ += p - ziehen_;
  ziehen_ = p;
  boEingepasst_ = false;
  update();
}

void ToolpathView::mouseReleaseEvent(QMouseEvent*) {
  boZieht_ = false;
  setCursor(Qt::OpenHandCursor);
}

void ToolpathView::mouseDoubleClickEvent(QMouseEvent*) { Einpassen(); }

void ToolpathView::resizeEvent(QResizeEvent*) {
  if (boEingepasst_) Einpassen();
  boBildGueltig_ = false;
}
