// Curves of the HPGL import as chains of straight cuts: arcs and circles, and
// cubic Bezier curves, flattened so that no point of a chord lies farther than
// creSehnenFehler from the true curve.
#pragma once
#include <vector>

struct TPunktHpgl {
  double x = 0, y = 0;
};

inline bool operator==(const TPunktHpgl& a, const TPunktHpgl& b) { return a.x == b.x && a.y == b.y; }

// 0.01 mm in plotter units (40 per mm). The plotter's default chord angle of
// 5 degrees leaves 0.95 mm on a circle of 1 m radius, too coarse for milling.
constexpr double creSehnenFehler = 0.01 * 40;
// At most this many chords per curve: 0.01 mm holds up to about 5 km radius.
constexpr int ciMaxSehnen = 1 << 16;

// User units to plotter units, as SC with IP/IR sets them: p = o + s * u.
struct TAbbildung {
  double ox = 0, oy = 0, sx = 1, sy = 1;
  TPunktHpgl Plot(const TPunktHpgl& u) const { return {ox + sx * u.x, oy + sy * u.y}; }
  // A zero factor maps every user value to the same plotter value; 0 stands for them.
  TPunktHpgl User(const TPunktHpgl& p) const { return {sx != 0 ? (p.x - ox) / sx : 0, sy != 0 ? (p.y - oy) / sy : 0}; }
  TPunktHpgl Strecke(double dx, double dy) const { return {sx * dx, sy * dy}; }
  double reGroesste() const;
};

// The file's own wish for the chords (CT and a command's chord argument):
// an angle in degrees (CT0) or a deviation in user units (CT1); 0 when none.
struct TSehnenWunsch {
  bool boAbweichung = false;
  double re = 0;
};

// The points of an arc about the centre c (user units) from the angle reStart
// (radians) by reWinkel (radians, positive counter-clockwise), radius reRadius
// (user units), mapped to plotter units; the start point is not included, the
// end point is the last.
std::vector<TPunktHpgl> BogenPunkte(const TPunktHpgl& c, double reRadius, double reStart, double reWinkel,
                                    const TSehnenWunsch& w, const TAbbildung& a);

// The points of a cubic Bezier curve from p0 with the control points p1, p2 to
// p3 (plotter units); p0 not included.
std::vector<TPunktHpgl> BezierPunkte(const TPunktHpgl& p0, const TPunktHpgl& p1, const TPunktHpgl& p2,
                                     const TPunktHpgl& p3);

// A whole number from a file's parameter, iSonst when it is not finite or
// beyond int: commands take modes and types as integers.
int iGanzOder(double re, int iSonst);
