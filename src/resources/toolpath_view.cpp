#include "resources/toolpath_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "console/form.h"

namespace {
constexpr int ciRand = 12;                // pixels around the fitted travel
constexpr double creZoomSchritt = 1.25;   // one wheel notch
constexpr double creMinMassstab = 0.01;   // pixels per mm
constexpr double creMaxMassstab = 2000;
constexpr double creMinAbstand = 0.75;    // pixels: closer points of a run are drawn as one
constexpr int ciPruefMs = 40;             // how often the live position is looked at
const QColor ccHintergrund(246, 246, 246), ccWeg(255, 255, 255), ccRahmen(150, 150, 150);
const QColor ccRasterFein(236, 236, 236), ccRasterGrob(212, 212, 212);
const QColor ccSchnitt(40, 40, 40), ccEilgang(150, 160, 210), ccLoch(30, 90, 160);
const QColor ccGeschnitten(220, 30, 30), ccWerkzeug(230, 120, 0);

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
}

QPointF ToolpathView::ZuPixel(double reX, double reY) const {
  return QPointF(ursprung_.x() + reX * reMassstab_, ursprung_.y() - reY * reMassstab_);
}

QPointF ToolpathView::ZuMm(QPointF p) const {
  return QPointF((p.x() - ursprung_.x()) / reMassstab_, (ursprung_.y() - p.y()) / reMassstab_);
}

QPointF ToolpathView::BildPixel(double reX, double reY) const {
  return QPointF(bildUrsprung_.x() + reX * reBildMassstab_, bildUrsprung_.y() - reY * reBildMassstab_);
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
  bild_ = QImage(std::max(1, 3 * width()), std::max(1, 3 * height()), QImage::Format_RGB32);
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
  // The planned path: runs of one kind, points closer than a pixel merged.
  if (w.boPlanFertig()) {
    std::vector<QLineF> aSchnitt, aEilgang;
    const auto& aP = w.Punkte();
    const auto& aA = w.Arten();
    QPointF letzter = BildPixel(0, 0);
    for (size_t i = 0; i < aP.size(); ++i) {
      const QPointF p = BildPixel(aP[i].x, aP[i].y);
      const bool boSchnitt = TWerkzeugbahn::Art(aA[i]) == TWerkzeugbahn::cSchnitt;
      const bool boLetzterGleich = i + 1 < aP.size() && TWerkzeugbahn::Art(aA[i + 1]) == TWerkzeugbahn::Art(aA[i]);
      if (boLetzterGleich && std::abs(p.x() - letzter.x()) < creMinAbstand && std::abs(p.y() - letzter.y()) < creMinAbstand)
        continue;
      (boSchnitt ? aSchnitt : aEilgang).emplace_back(letzter, p);
      letzter = p;
    }
    g.setPen(QPen(ccEilgang, 1, Qt::DashLine));
    g.drawLines(aEilgang.data(), static_cast<int>(aEilgang.size()));
    g.setPen(QPen(ccSchnitt, 1));
    g.drawLines(aSchnitt.data(), static_cast<int>(aSchnitt.size()));
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setPen(QPen(ccLoch, 1.2));
    for (const TWerkzeugbahn::TLoch& l : w.Loecher()) {
      const double r = std::max(2.0, l.reDurchmesser * reBildMassstab_ / 2);
      g.drawEllipse(BildPixel(aP[l.iPunkt].x, aP[l.iPunkt].y), r, r);
    }
    g.setRenderHint(QPainter::Antialiasing, false);
  }
  // The zero point: a small cross of the two axes.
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

// The cut since the start, red over the plan, from the first point not yet drawn.
void ToolpathView::ZeichneSchnittDazu() {
  const auto& aS = f_.Werkzeugbahn.Schnitt();
  const auto& aNeu = f_.Werkzeugbahn.SchnittNeu();
  if (iSchnittGezeichnet_ >= aS.size()) return;
  QPainter g(&bild_);
  g.setPen(QPen(ccGeschnitten, 2));
  std::vector<QLineF> a;
  for (size_t i = std::max<size_t>(iSchnittGezeichnet_, 1); i < aS.size(); ++i)
    if (!aNeu[i]) a.emplace_back(BildPixel(aS[i - 1].x, aS[i - 1].y), BildPixel(aS[i].x, aS[i].y));
  g.drawLines(a.data(), static_cast<int>(a.size()));
  iSchnittGezeichnet_ = aS.size();
}

void ToolpathView::paintEvent(QPaintEvent*) {
  // A pan past the picture's margin, a zoom or a new plan: draw it again.
  const QPointF versatz = ursprung_ - bildUrsprung_;
  if (!boBildGueltig_ || reBildMassstab_ != reMassstab_ || versatz.x() > 0 || versatz.y() > 0 ||
      versatz.x() < -2 * width() || versatz.y() < -2 * height() || bild_.width() != 3 * width() ||
      bild_.height() != 3 * height())
    ZeichneBild();
  QPainter g(this);
  g.drawImage(ursprung_ - bildUrsprung_, bild_);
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
