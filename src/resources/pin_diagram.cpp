/*
 * Turns the pin settings of the form into a table of 25 entries and paints it as a connector, a
 * list of pins and a legend. paintEvent builds the table anew each time and hands the same one to
 * ZeichneStecker and to the list, so the two agree. Nothing is cached: a repaint is enough to show
 * changed settings. The table is indexed by pin number minus 1 throughout.
 */
#include "resources/pin_diagram.h"

#include <QPainter>
#include <QPainterPath>

#include "console/form.h"

namespace {
// Connector pin of each output channel 0 .. 11 and each input channel 0 .. 4.
constexpr int aiAusgangsPin[cAusgangscombo] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 16, 17};
// Outputs, inputs and the ground pins 18 to 25 together name each of the 25 pins once. Both lists
// must be as long as their channel counts: a missing number would be 0, and pin - 1 would fall
// before the table.
constexpr int aiEingangsPin[cEingangscombo] = {10, 11, 12, 13, 15};
constexpr int ciMasseAb = 18;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QColor cAusgang(30, 80, 170), cEingang(20, 130, 60), cMasse(90, 90, 90), cFrei(170, 170, 170);

QColor FarbeVon(const TPinBelegung& p) {
  // Ground is tested first because its entries leave boBelegt false and would otherwise look
  // unused. An input without a signal gets the unused colour too, not green.
  if (p.boMasse) return cMasse;
  if (!p.boBelegt) return cFrei;
  return p.boEingang ? cEingang : cAusgang;
}

QString Beschriftung(int iPin, const TPinBelegung& p, bool boEnglisch) {
  QString s = QString("PIN %1  ").arg(iPin);
  if (p.boMasse) return s + "GND";
  s += Q(p.sSignal);
  // The inversion is named only for a pin in use; a free pin keeps just its number and the combo
  // box's text.
  if (p.boBelegt && p.boInvertiert) s += boEnglisch ? "  (inverted)" : "  (invertiert)";
  return s;
}
}  // namespace

std::array<TPinBelegung, 25> PinBelegung(TForm1& f) {
  std::array<TPinBelegung, 25> a{};
  for (int i = 0; i < cAusgangscombo; ++i) {
    TPinBelegung& p = a[aiAusgangsPin[i] - 1];
    // A negative selection, or one from cKeinAusgang up, counts as no signal. The text is still
    // taken from the combo box, so a free pin is listed with what the box shows.
    p.boBelegt = f.aiAusgangsSelect[i] >= 0 && f.aiAusgangsSelect[i] < cKeinAusgang;
    p.boInvertiert = f.aCheckAusgang[i]->Checked();
    p.sSignal = f.aComboAusgangsPin[i]->Text();
  }
  for (int i = 0; i < cEingangscombo; ++i) {
    TPinBelegung& p = a[aiEingangsPin[i] - 1];
    p.boEingang = true;
    p.boBelegt = f.aiEingangsSelect[i] >= 0 && f.aiEingangsSelect[i] < iEingangsZahl();
    p.boInvertiert = f.aCheckEingang[i]->Checked();
    p.sSignal = f.aComboEingangsPin[i]->Text();
  }
  for (int iPin = ciMasseAb; iPin <= 25; ++iPin) {
    a[iPin - 1].boMasse = true;
    a[iPin - 1].sSignal = "GND";
  }
  return a;
}

PinDiagram::PinDiagram(TForm1& f, TAnschlussBild iArt, QWidget* pParent) : QWidget(pParent), f_(f), iArt_(iArt) {
  // Qt then does not erase the background, so paintEvent has to fill the whole widget itself
  // before it draws.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The connector seen from the front: pins 1 .. 13 above, 14 .. 25 below.
void PinDiagram::ZeichneStecker(QPainter& g, const QRectF& r, const std::array<TPinBelegung, 25>& a) {
  QPainterPath trapez;
  trapez.moveTo(r.topLeft());
  trapez.lineTo(r.topRight());
  trapez.lineTo(r.right() - r.height() * 0.35, r.bottom());
  trapez.lineTo(r.left() + r.height() * 0.35, r.bottom());
  trapez.closeSubpath();
  g.setPen(QPen(QColor(60, 60, 60), 2));
  g.setBrush(QColor(215, 215, 215));
  g.drawPath(trapez);
  // Thirteen pins make twelve gaps between margins of 0.3 of the height: for 420 x 110 that is
  // (420 - 66) / 12 = 29.5. The lower row starts half a gap further right, so its twelve pins sit
  // between the upper ones.
  const double dx = (r.width() - r.height() * 0.6) / 12.0;
  QFont f = g.font();
  f.setPixelSize(10);
  // The painter's font and pen are not restored on return; the caller sets its own again before it
  // draws on.
  g.setFont(f);
  for (int iPin = 1; iPin <= 25; ++iPin) {
    const bool boOben = iPin <= 13;
    const double x = boOben ? r.left() + r.height() * 0.3 + (iPin - 1) * dx : r.left() + r.height() * 0.3 + dx / 2 + (iPin - 14) * dx;
    const double y = boOben ? r.top() + r.height() * 0.3 : r.top() + r.height() * 0.7;
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(FarbeVon(a[iPin - 1]));
    g.drawEllipse(QPointF(x, y), 6, 6);
    g.setPen(Qt::black);
    g.drawText(QRectF(x - 12, boOben ? y - 22 : y + 7, 24, 14), Qt::AlignCenter, QString::number(iPin));
  }
}

void PinDiagram::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.fillRect(rect(), Qt::white);
  const auto a = PinBelegung(f_);
  const bool boEnglisch = f_.iSprache == cEnglisch;
  const bool boKarte = iArt_ == TAnschlussBild::Steuerkarte;
  QFont f = g.font();
  f.setPixelSize(18);
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::black);
  g.drawText(QRectF(16, 10, width() - 32, 28), Qt::AlignLeft,
             boKarte ? (boEnglisch ? "Connecting the driver card to the USB box (25-pin connector)"
                                   : "Anschluss der Steuerkarte an die USB-Box (25-poliger Stecker)")
                     : (boEnglisch ? "Connecting reference switches, sensor and keys"
                                   : "Anschluss von Endschaltern, Sensor und Tasten"));
  const QRectF stecker(40, 60, 420, 110);
  ZeichneStecker(g, stecker, a);

  // The list of pins with their signals, each joined to its side.
  f.setPixelSize(13);
  f.setBold(false);
  g.setFont(f);
  const double xListe = 520, yListe = 56, dy = 24;
  // Counts the rows drawn, not the pins, so skipped pins leave no gaps. The switch side has six
  // rows: pins 10, 11, 12, 13 and 15, and pin 18 standing for all grounds.
  int iZeile = 0;
  for (int iPin = 1; iPin <= 25; ++iPin) {
    const TPinBelegung& p = a[iPin - 1];
    if (!boKarte && !p.boEingang && !p.boMasse) continue;  // the switch side shows inputs and ground
    if (p.boMasse && iPin > ciMasseAb && !boKarte) continue;
    const double y = yListe + iZeile * dy;
    g.setPen(Qt::NoPen);
    g.setBrush(FarbeVon(p));
    g.drawRect(QRectF(xListe, y + 4, 14, 14));
    g.setPen(p.boBelegt || p.boMasse ? Qt::black : QColor(130, 130, 130));
    QString s = Beschriftung(iPin, p, boEnglisch);
    if (p.boMasse && !boKarte) s = boEnglisch ? "PIN 18 to 25  GND (common of all switches)" : "PIN 18 bis 25  GND (gemeinsam für alle Schalter)";
    g.drawText(QRectF(xListe + 22, y, width() - xListe - 40, dy), Qt::AlignVCenter | Qt::AlignLeft, s);
    if (!boKarte && p.boEingang) {
      // A switch from the pin to ground: normally open, or closed when inverted.
      const double xs = xListe + 360, ym = y + dy / 2;
      g.setPen(QPen(p.boBelegt ? cEingang : cFrei, 2));
      g.drawLine(QPointF(xs, ym), QPointF(xs + 30, ym));
      // The lever ends 2 pixels before the right contact: raised by 10 it shows an open switch,
      // level with the contact a closed one.
      g.drawLine(QPointF(xs + 30, ym), QPointF(xs + 58, p.boInvertiert ? ym : ym - 10));
      g.drawLine(QPointF(xs + 60, ym), QPointF(xs + 90, ym));
      g.drawText(QRectF(xs + 96, y, 60, dy), Qt::AlignVCenter, "GND");
    }
    ++iZeile;
  }

  // Legend.
  const double yL = stecker.bottom() + 40;
  // Uses the same colour constants as FarbeVon, so that the legend cannot differ from the drawing.
  const std::pair<QColor, QString> aLegende[] = {
      {cAusgang, boEnglisch ? "output of the box (step, direction, relays, ready)"
                            : "Ausgang der Box (Takt, Richtung, Relais, Bereit)"},
      {cEingang, boEnglisch ? "input of the box (switches, sensor, keys)" : "Eingang der Box (Schalter, Sensor, Tasten)"},
      {cFrei, boEnglisch ? "not used" : "nicht belegt"},
      {cMasse, "GND"},
  };
  for (size_t i = 0; i < std::size(aLegende); ++i) {
    g.setPen(Qt::NoPen);
    g.setBrush(aLegende[i].first);
    g.drawEllipse(QPointF(52, yL + i * 24 + 9), 6, 6);
    g.setPen(Qt::black);
    g.drawText(QRectF(66, yL + i * 24, 400, 20), Qt::AlignVCenter, aLegende[i].second);
  }
  // Four legend rows of 24 pixels take 96, so the note at 110 stays clear of them.
  g.drawText(QRectF(40, yL + 110, 440, 60), Qt::TextWordWrap,
             boEnglisch ? "The assignment is set on the tab \"Setting\", group \"LPT port setting\"."
                        : "Die Belegung wird auf dem Reiter \"Einstellungen\", Gruppe \"LPT Belegung\" eingestellt.");
}
