// Where a G-code job stands before a chosen line or block, taken from the
// steps the reader made (a run from that line, a block run again after a pause).
#include <algorithm>

#include "job/gcode.h"

namespace {

bool boBewegt(const TGSchritt& s) { return s.iArt == TGArt::Eil || s.iArt == TGArt::Schnitt || s.iArt == TGArt::Warte; }

// The place of the tool and the last tool change before step e.iSchritt.
void OrtVor(const TGcodeJob& job, TGEinstieg& e) {
  const auto& a = job.aSchritte;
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
}

}  // namespace

TGEinstieg GcodeEinstieg(const TGcodeJob& job, int32_t n) {
  TGEinstieg e;
  const auto& a = job.aSchritte;
  // Steps are in line order; an arc or a drilling cycle is many steps of one line.
  e.iSchritt = static_cast<size_t>(
      std::lower_bound(a.begin(), a.end(), n, [](const TGSchritt& s, int32_t z) { return s.iZeile < z; }) -
      a.begin());
  // A line that switches a relay and moves ("M3 G1 X5") moves with the relay
  // as it leaves it: the lead-in's plunge must already have the spindle on.
  if (e.iSchritt < a.size() && boBewegt(a[e.iSchritt])) {
    e.byRelais = a[e.iSchritt].byRelais;
  } else {
    const auto& r = job.aRelaisWechsel;
    const auto it = std::lower_bound(r.begin(), r.end(), n,
                                     [](const TGRelaisWechsel& w, int32_t z) { return w.iZeile < z; });
    if (it != r.begin()) e.byRelais = std::prev(it)->byRelais;
  }
  OrtVor(job, e);
  return e;
}

TGEinstieg GcodeBlockEinstieg(const TGcodeJob& job, size_t iSchritt) {
  TGEinstieg e;
  const auto& a = job.aSchritte;
  if (iSchritt >= a.size()) return GcodeEinstieg(job, a.empty() ? 0 : a.back().iZeile + 1);
  // The block's motion steps: all pieces of an arc, not a tool change or a
  // park on the same line before them.
  size_t i = iSchritt;
  while (i > 0 && a[i - 1].iZeile == a[i].iZeile && boBewegt(a[i - 1]) && boBewegt(a[i])) --i;
  e.iSchritt = i;
  e.byRelais = a[i].byRelais;
  OrtVor(job, e);
  return e;
}
