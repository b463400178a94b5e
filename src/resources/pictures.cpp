/*
 * Paints the window's icons, logo, flags and hardware pictures with QPainter at run time, so no
 * image file is read. BildListe fills the icon list from the arrow, spindle and coolant painters,
 * which work on a fixed 64 pixel square; the other public functions take the wanted size and scale
 * their main shapes to it. A call builds a new pixmap and keeps nothing for the next. As with any
 * QPixmap, the Qt application object must exist first.
 */
#include "resources/pictures.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "console/form.h"
#include "resources/window_layout.h"

namespace {

constexpr int ciIcon = 64;  // drawn at this size, scaled by the buttons
const QColor cJogXY(30, 80, 170), cJogZ(20, 120, 60), cAus(120, 120, 120);

// A new QPixmap has undefined pixels, so it is cleared first; the transparent fill lets the
// background show around the drawing.
QPixmap Leer(int w, int h) {
  QPixmap p(w, h);
  p.fill(Qt::transparent);
  return p;
}

// An arrow from the centre in direction (dx, dy) (screen axes, y down); the
// fast form is a double arrow.
QPixmap Pfeil(double dx, double dy, bool boSchnell, const QColor& c) {
  QPixmap p = Leer(ciIcon, ciIcon);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.translate(ciIcon / 2.0, ciIcon / 2.0);
  // With y down, atan2 matches the painter's clockwise rotation: (0, 1) gives 90 degrees and
  // points down, (1, -1) gives -45, up right. So the shapes below are drawn just once, pointing
  // right.
  g.rotate(std::atan2(dy, dx) * 180.0 / M_PI);
  g.setPen(Qt::NoPen);
  g.setBrush(c);
  auto spitze = [&g](double x) {
    g.drawPolygon(QPolygonF({QPointF(x, -13), QPointF(x + 14, 0), QPointF(x, 13)}));
  };
  // Shaft and head overlap by 2 pixels so that no seam shows: the slow shaft ends at 4, its head
  // starts at 2. The second fast head starts at 6, at the first one's tip (-8 + 14).
  if (boSchnell) {
    g.drawRect(QRectF(-24, -4, 18, 8));
    spitze(-8);
    spitze(6);
  } else {
    g.drawRect(QRectF(-22, -5, 26, 10));
    spitze(2);
  }
  return p;
}

// Z arrows carry the letter so that they are not taken for Y.
QPixmap PfeilZ(bool boHoch, bool boSchnell) {
  QPixmap p = Pfeil(0, boHoch ? -1 : 1, boSchnell, cJogZ);
  QPainter g(&p);
  QFont f = g.font();
  f.setBold(true);
  f.setPixelSize(16);
  g.setFont(f);
  g.setPen(cJogZ);
  // The letter stands beside the shaft at the tail, clear of the heads: the rear head of a fast up
  // arrow has its base at y = 32 + 8 = 40, where the letter's box starts.
  g.drawText(QRect(boHoch ? 40 : 40, boHoch ? 40 : 4, 22, 20), Qt::AlignCenter, "Z");
  return p;
}

// Spindle: a milling cutter below its chuck; running: red, with a turning arrow.
QPixmap Spindel(bool boAn) {
  QPixmap p = Leer(ciIcon, ciIcon);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor c = boAn ? QColor(200, 30, 30) : cAus;
  g.setPen(QPen(c, 2));
  g.setBrush(c.lighter(150));
  g.drawRect(QRectF(22, 6, 20, 14));
  g.setBrush(c);
  QPainterPath fraeser;
  fraeser.moveTo(28, 20);
  fraeser.lineTo(36, 20);
  fraeser.lineTo(36, 46);
  fraeser.lineTo(32, 54);
  fraeser.lineTo(28, 46);
  fraeser.closeSubpath();
  g.drawPath(fraeser);
  g.setPen(QPen(Qt::white, 1.5));
  for (int y = 24; y < 46; y += 6) g.drawLine(QPointF(28, y + 4), QPointF(36, y));
  if (boAn) {
    g.setPen(QPen(c, 3));
    g.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counterclockwise from three o'clock: 200 over 270 to
    // 340 is the lower part of the ellipse, which seems to pass in front of the cutter.
    g.drawArc(QRectF(10, 26, 44, 22), 200 * 16, 140 * 16);
    g.setBrush(c);
    g.setPen(Qt::NoPen);
    g.drawPolygon(QPolygonF({QPointF(50, 30), QPointF(58, 34), QPointF(50, 40)}));
  } else {
    g.setPen(QPen(QColor(60, 60, 60), 3));
    g.drawLine(12, 56, 52, 8);
  }
  return p;
}

// Coolant: a drop; running: blue with spray lines.
QPixmap Kuehlung(bool boAn) {
  QPixmap p = Leer(ciIcon, ciIcon);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor c = boAn ? QColor(20, 110, 220) : cAus;
  QPainterPath tropfen;
  tropfen.moveTo(32, 8);
  tropfen.cubicTo(44, 26, 48, 34, 48, 40);
  // Angle 0 is (48, 40), where the curve before ends; the negative sweep runs clockwise through
  // the bottom to (16, 40). A positive one would go over the top.
  tropfen.arcTo(QRectF(16, 24, 32, 32), 0, -180);
  tropfen.cubicTo(16, 34, 20, 26, 32, 8);
  g.setPen(QPen(c.darker(130), 2));
  g.setBrush(c);
  g.drawPath(tropfen);
  if (boAn) {
    g.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(8, 46, 4, 56);
    g.drawLine(56, 46, 60, 56);
    g.drawLine(10, 30, 4, 34);
    g.drawLine(54, 30, 60, 34);
  } else {
    g.setPen(QPen(QColor(60, 60, 60), 3));
    g.drawLine(12, 56, 52, 8);
  }
  return p;
}

}  // namespace

std::vector<QIcon> BildListe() {
  std::vector<QIcon> a(ciBildZahl);
  // R, L, H, V, HR, HL, VR, VL in screen directions (H = back = up).
  const double aRichtung[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (int s = 0; s < 2; ++s) {
    // Each speed takes ten icons in a row from its base: eight in the order of aRichtung, then Z
    // up and Z down. Indexing is unchecked, so ciBildZahl must exceed these indices.
    const int iBasis = s == 0 ? ciBildJogLangsam : ciBildJogSchnell;
    for (int i = 0; i < 8; ++i) a[iBasis + i] = QIcon(Pfeil(aRichtung[i][0], aRichtung[i][1], s == 1, cJogXY));
    a[iBasis + 8] = QIcon(PfeilZ(true, s == 1));
    a[iBasis + 9] = QIcon(PfeilZ(false, s == 1));
  }
  a[ciBildSpindelAn] = QIcon(Spindel(true));
  a[ciBildSpindelAus] = QIcon(Spindel(false));
  a[ciBildKuehlAn] = QIcon(Kuehlung(true));
  a[ciBildKuehlAus] = QIcon(Kuehlung(false));
  return a;  // 20 and 21 stay empty
}

QPixmap LogoBild(int w, int h) {
  QPixmap p = Leer(w, h);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // A gear wheel with a tool path through it, then the name.
  const double r = h * 0.42, cx = h * 0.5, cy = h * 0.5;
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(30, 80, 170));
  for (int i = 0; i < 10; ++i) {
    // Without save and restore the shifts and turns would add up. A tooth spans 0.78 r to 1.08 r,
    // so its root vanishes under the 0.85 r disc.
    g.save();
    g.translate(cx, cy);
    g.rotate(i * 36);
    g.drawRect(QRectF(-r * 0.16, -r * 1.08, r * 0.32, r * 0.3));
    g.restore();
  }
  g.drawEllipse(QPointF(cx, cy), r * 0.85, r * 0.85);
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(cx, cy), r * 0.38, r * 0.38);
  g.setPen(QPen(QColor(0, 190, 0), std::max(2.0, h / 14.0), Qt::SolidLine, Qt::RoundCap));
  g.drawPolyline(QPolygonF({QPointF(cx - r, cy + r * 0.6), QPointF(cx - r * 0.2, cy + r * 0.6),
                            QPointF(cx + r * 0.2, cy - r * 0.6), QPointF(cx + r * 1.4, cy - r * 0.6)}));
  QFont f("Sans");
  f.setBold(true);
  const int iTextB = w - static_cast<int>(h * 1.2);
  // Starts at 0.55 h and shrinks by single pixels until the bold name fits iTextB; at 6 pixels it
  // stops, fitting or not.
  int iGroesse = static_cast<int>(h * 0.55);
  f.setPixelSize(iGroesse);
  while (iGroesse > 6 && QFontMetrics(f).horizontalAdvance("Vellomat USB") > iTextB) f.setPixelSize(--iGroesse);
  g.setFont(f);
  g.setPen(QColor(30, 80, 170));
  g.drawText(QRect(static_cast<int>(h * 1.15), 0, w - static_cast<int>(h * 1.15), h), Qt::AlignVCenter | Qt::AlignLeft,
             "Vellomat USB");
  return p;
}

QPixmap FlaggeDeutsch(int w, int h) {
  QPixmap p(w, h);
  QPainter g(&p);
  const QColor a[3] = {QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)};
  // Heights are differences of rounded-down borders, so the stripes leave no gap: h = 20 gives
  // borders 0, 6, 13, 20 and heights 6, 7, 7.
  for (int i = 0; i < 3; ++i) g.fillRect(QRect(0, i * h / 3, w, (i + 1) * h / 3 - i * h / 3), a[i]);
  return p;
}

QPixmap FlaggeEnglisch(int w, int h) {
  QPixmap p(w, h);
  p.fill(QColor(1, 33, 105));
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const double d = h / 5.0;
  // The order matters: white diagonals, thinner red ones on them, then the white cross over both
  // and the red cross last.
  g.setPen(QPen(Qt::white, d * 1.0));
  g.drawLine(0, 0, w, h);
  g.drawLine(0, h, w, 0);
  g.setPen(QPen(QColor(200, 16, 46), d * 0.4));
  g.drawLine(0, 0, w, h);
  g.drawLine(0, h, w, 0);
  g.setPen(QPen(Qt::white, d * 1.6));
  g.drawLine(w / 2, 0, w / 2, h);
  g.drawLine(0, h / 2, w, h / 2);
  g.setPen(QPen(QColor(200, 16, 46), d));
  g.drawLine(w / 2, 0, w / 2, h);
  g.drawLine(0, h / 2, w, h / 2);
  return p;
}

QPixmap BoxBild(int w, int h) {
  QPixmap p = Leer(w, h);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QRectF box(w * 0.1, h * 0.2, w * 0.8, h * 0.6);
  g.setPen(QPen(QColor(40, 40, 40), 2));
  g.setBrush(QColor(70, 90, 110));
  g.drawRoundedRect(box, 8, 8);
  // USB socket left, 25-pin connector right.
  g.setBrush(QColor(200, 200, 200));
  g.drawRect(QRectF(box.left() + 8, box.center().y() - 8, 22, 16));
  QRectF db(box.right() - w * 0.42, box.center().y() - h * 0.12, w * 0.36, h * 0.24);
  QPainterPath trapez;
  trapez.moveTo(db.topLeft());
  trapez.lineTo(db.topRight());
  trapez.lineTo(db.right() - 6, db.bottom());
  trapez.lineTo(db.left() + 6, db.bottom());
  trapez.closeSubpath();
  g.setBrush(QColor(190, 190, 190));
  g.drawPath(trapez);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(60, 60, 60));
  // Thirteen holes make twelve gaps between insets of 8 pixels. The lower row is inset by 12 to
  // sit between them: at a width of 100 the upper holes start at 8 and 15, the lower at 12.
  for (int i = 0; i < 13; ++i) g.drawEllipse(QPointF(db.left() + 8 + i * (db.width() - 16) / 12, db.top() + db.height() * 0.33), 1.6, 1.6);
  for (int i = 0; i < 12; ++i) g.drawEllipse(QPointF(db.left() + 12 + i * (db.width() - 24) / 11, db.top() + db.height() * 0.7), 1.6, 1.6);
  g.setPen(Qt::white);
  QFont f("Sans");
  f.setPixelSize(std::max(9, h / 10));
  g.setFont(f);
  g.drawText(QRectF(box.left(), box.top() + 2, box.width(), h * 0.15), Qt::AlignCenter, "USB Box");
  return p;
}

QPixmap MaschinenBild(int w, int h) {
  QPixmap p = Leer(w, h);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(40, 40, 40), 2));
  g.setBrush(QColor(180, 180, 170));
  g.drawRect(QRectF(w * 0.08, h * 0.72, w * 0.84, h * 0.12));  // table
  g.setBrush(QColor(110, 130, 150));
  // The columns end at 0.18 + 0.54 = 0.72 of the height, on the table's top; the gantry is drawn
  // later and covers their upper ends.
  g.drawRect(QRectF(w * 0.14, h * 0.18, w * 0.08, h * 0.54));  // columns
  g.drawRect(QRectF(w * 0.78, h * 0.18, w * 0.08, h * 0.54));
  g.drawRect(QRectF(w * 0.14, h * 0.12, w * 0.72, h * 0.08));  // gantry
  g.setBrush(QColor(200, 60, 40));
  g.drawRect(QRectF(w * 0.44, h * 0.2, w * 0.12, h * 0.3));  // spindle
  g.setBrush(QColor(60, 60, 60));
  g.drawRect(QRectF(w * 0.485, h * 0.5, w * 0.03, h * 0.14));
  return p;
}
