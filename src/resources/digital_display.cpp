/*
 * Paints a label's text as seven-segment digits in place of the label's own drawing. The event
 * filter catches the paint event and hands the label's rectangle and current text to
 * PaintSegments, which sizes the digits from the height, adds up the width to align right, then
 * draws character by character. Ziffer turns a segment mask into seven hexagons, lit or dim.
 * Nothing is kept between paints.
 */
#include "resources/digital_display.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>

namespace {
const QColor cHintergrund(0, 0, 0), cAn(0, 255, 0), cAus(0, 48, 0);

// Segments a .. g of the digits 0 .. 9, bit 0 = a (top), clockwise, g = middle.
constexpr unsigned char abySegmente[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr unsigned char cMinus = 0x40;

// One segment as a hexagon: horizontal from (x, y) with length l, or vertical.
QPolygonF Segment(double x, double y, double l, double d, bool boWaagrecht) {
  const double h = d / 2;
  if (boWaagrecht)
    return QPolygonF({QPointF(x, y), QPointF(x + h, y - h), QPointF(x + l - h, y - h), QPointF(x + l, y),
                      QPointF(x + l - h, y + h), QPointF(x + h, y + h)});
  return QPolygonF({QPointF(x, y), QPointF(x + h, y + h), QPointF(x + h, y + l - h), QPointF(x, y + l),
                    QPointF(x - h, y + l - h), QPointF(x - h, y + h)});
}

// The centre lines run half a thickness inside the cell, so the strokes stay within w by h. Mask
// 0x07, the digit 7, lights bits 0 to 2: a, b and c.
void Ziffer(QPainter& g, double x, double y, double w, double h, unsigned char bySeg) {
  const double d = std::max(2.0, w * 0.16);
  const double l = w - d, hh = (h - d) / 2;
  const double x0 = x + d / 2, y0 = y + d / 2;
  const QPolygonF a[7] = {
      Segment(x0, y0, l, d, true),                 // a
      Segment(x0 + l, y0, hh, d, false),           // b
      Segment(x0 + l, y0 + hh, hh, d, false),      // c
      Segment(x0, y0 + 2 * hh, l, d, true),        // d
      Segment(x0, y0 + hh, hh, d, false),          // e
      Segment(x0, y0, hh, d, false),               // f
      Segment(x0, y0 + hh, l, d, true),            // g
  };
  g.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    g.setBrush((bySeg >> i) & 1 ? cAn : cAus);
    g.drawPolygon(a[i]);
  }
}
}  // namespace

void PaintSegments(QPainter& g, const QRectF& r, const QString& s) {
  g.fillRect(r, cHintergrund);
  const double h = r.height() * 0.72;
  const double w = h * 0.5;
  const double iAbstand = w * 0.35;
  const double iPunkt = w * 0.45;
  double iBreite = 0;
  // The sum must use the same advances as the drawing loop below, or the right alignment is lost.
  // At height 100, "-1.5" takes 3 * 48.6 + 16.2 = 162.
  for (QChar c : s) iBreite += (c == ',' || c == '.') ? iPunkt : w + iAbstand;
  double x = r.right() - iBreite - r.height() * 0.12;
  const double y = r.top() + (r.height() - h) / 2;
  g.setRenderHint(QPainter::Antialiasing);
  for (QChar c : s) {
    if (c == ',' || c == '.') {
      g.setPen(Qt::NoPen);
      g.setBrush(cAn);
      const double p = std::max(3.0, w * 0.24);
      g.drawRect(QRectF(x, y + h - p, p, p));
      x += iPunkt;
      continue;
    }
    if (c.isDigit()) Ziffer(g, x, y, w, h, abySegmente[c.digitValue()]);
    if (c == '-') Ziffer(g, x, y, w, h, cMinus);
    x += w + iAbstand;
  }
}

bool DigitalDisplay::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::Paint) return false;
  auto* l = qobject_cast<QLabel*>(o);
  if (!l) return false;
  QPainter g(l);
  PaintSegments(g, QRectF(l->rect()), l->text());
  // True keeps the label from painting its plain text over the segments.
  return true;
}
