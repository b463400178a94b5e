// Where a G-code job stands before a chosen line, taken from the steps the
// reader made (a run from that line).
#include <algorithm>

#include "job/gcode.h"

TGEinstieg GcodeEinstieg(const TGcodeJob& job, int32_t n) {
  TGEinstieg e;
  const auto& a = job.aSchritte;
  // Steps are in line order; an arc or a drilling cycle is many steps of one line.
  e.iSchritt = static_cast<size_t>(
      std::lower_bound(a.begin(), a.end(), n, [](const TGSchritt& s, int32_t z) { return s.iZeile < z; }) -
      a.begin());
  const auto& r = job.aRelaisWechsel;
  const auto it = std::lower_bound(r.begin(), r.end(), n,
                                   [](const TGRelaisWechsel& w, int32_t z) { return w.iZeile < z; });
  if (it != r.begin()) e.byRelais = std::prev(it)->byRelais;
  bool boOrt = false;
  for (size_t i = e.iSchritt; i-- > 0;) {
    const TGSchritt& s = a[i];
    if (!boOrt) {
      // Dwells and stops leave the tool where it is; a park or tool change
      // leaves it where only the machine knows (the rapid after a tool change
      // comes later, so it is found first).
      if (s.iArt == TGArt::Eil || s.iArt == TGArt::Schnitt) {
        e.byAchsen = s.byAchsen;
        e.x = s.x;
        e.y = s.y;
        e.z = s.z;
        boOrt = true;
      } else if (s.iArt == TGArt::Park || s.iArt == TGArt::Werkzeug || s.iArt == TGArt::Ende) {
        boOrt = true;
      }
    }
    if (s.iArt == TGArt::Werkzeug) {
      e.iWerkzeug = static_cast<int>(s.reWert);
      break;
    }
  }
  return e;
}
