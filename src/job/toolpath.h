// The job's path as the toolpath view draws it: the planned path, kept from the
// one full preview run of a load, and what the tool has cut since the job was
// started, recorded from the live position. Points in mm as float; the plan
// keeps them as steps on the job's grid (0.025 mm for a plot file), a byte or
// two an axis, so that a 5,000,000-line engraving keeps about 15 MB of path
// instead of 45 MB. Every point reads back as the very float it was given.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/types.h"

class TWerkzeugbahn {
 public:
  enum TArt : uint8_t { cEilgang, cSchnitt, cLoch };
  // Set beside the kind where the program's preview draws a line to the point
  // (it joins a drill job's holes); the preview is redrawn from the plan.
  static constexpr uint8_t cVorschauLinie = 0x80;
  struct TPunktF {
    float x = 0, y = 0;
  };
  struct TLoch {
    uint32_t iPunkt;      // index of the hole's point
    float reDurchmesser;  // mm; 0 when the job's tool table has none
    TPunktF p;            // the point
  };

  // How the tool reached each point, half a byte a point (a 2,000,000-point
  // plan: 1 MB): the kind in two bits, cAusnahme and cVorschauLinie in the
  // other two; read back as the byte they were given.
  class TArten {
   public:
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    uint8_t operator[](size_t i) const {
      const uint8_t h = (a_[i / 2] >> (4 * (i & 1))) & 0xF;
      return static_cast<uint8_t>((h & 0x3) | (h & 0xC) << 4);
    }
    uint8_t back() const { return (*this)[n_ - 1]; }
    void push_back(uint8_t b) {
      if (n_ % 2 == 0)
        a_.push_back(Halb(b));
      else
        a_.back() = static_cast<uint8_t>(a_.back() | Halb(b) << 4);
      ++n_;
    }
    void SetzeLetzte(uint8_t b) {
      const int s = 4 * static_cast<int>((n_ - 1) & 1);
      uint8_t& z = a_[(n_ - 1) / 2];
      z = static_cast<uint8_t>((z & ~(0xF << s)) | Halb(b) << s);
    }
    void clear() {
      a_.clear();
      n_ = 0;
    }
    void reserve(size_t n) { a_.reserve((n + 1) / 2); }
    size_t Bytes() const { return a_.size(); }
    std::vector<uint8_t> ToVector() const {
      std::vector<uint8_t> a(n_);
      for (size_t i = 0; i < n_; ++i) a[i] = (*this)[i];
      return a;
    }

   private:
    static uint8_t Halb(uint8_t b) { return static_cast<uint8_t>((b & 0x3) | (b >> 4 & 0xC)); }
    std::vector<uint8_t> a_;
    size_t n_ = 0;
  };

  // ---- the plan, filled by the preview run
  void NeuePlanung(size_t iErwartetePunkte);
  // One step of the preview run. In a drill job the moves between holes are
  // rapids, and the plunge that follows a move makes that point a hole.
  void Plane(TBewegart iArt, const TPunkt& ziel, bool boBohrjob);
  // A line of the job seen by the preview run: a drill job's tool table
  // ("T01C0.8") and tool choice ("T01") give the holes their diameter; bMetrisch
  // tells whether the table is in mm (after "M71") or in inches.
  void WerkzeugZeile(std::string_view sZeile, bool boMetrisch);
  // A tool chosen by a job that names its diameter itself (a G-code tool
  // comment), mm; 0: not known.
  void Werkzeug(int iNr, float reDurchmesser);

  size_t PunktZahl() const { return aArten_.size(); }
  // Point i (a piece's points are read up to it: for single points).
  TPunktF Punkt(size_t i) const;
  // Every point, read out (a copy: a view of a big plan reads it by pieces).
  std::vector<TPunktF> Punkte() const;
  // How the tool reached point i (the first point is reached by a rapid).
  const TArten& Arten() const { return aArten_; }
  static TArt Art(uint8_t b) { return static_cast<TArt>(b & cArtMaske); }
  bool boPlanFertig() const { return boPlanFertig_; }
  // Counts new plans, so that a view draws a plan once.
  uint32_t PlanStand() const { return iPlanZaehler_; }
  // Which text the plan was made from (the job memo's TextStand), once complete.
  bool boPlanFuer(uint32_t iStand) const { return boPlanFertig_ && iPlanStand_ == iStand; }
  void PlanFertig(uint32_t iStand) {
    ++iPlanZaehler_;
    boPlanFertig_ = true;
    iPlanStand_ = iStand;
  }
  const std::vector<TLoch>& Loecher() const { return aLoecher_; }
  // The plan in pieces of ciStueck points: piece k holds points k*ciStueck on,
  // with the box around them and the point before them (where the first line
  // of the piece starts), so that a view skips a piece outside its picture.
  static constexpr size_t ciStueck = 256;
  struct TKasten {
    TPunktF lu, ro;
  };
  const std::vector<TKasten>& Stuecke() const { return aStuecke_; }
  // The points of piece k into aAus (room for ciStueck); their number.
  size_t LiesStueck(size_t k, TPunktF* aAus) const;
  // The last point of piece k.
  TPunktF StueckEnde(size_t k) const { return k + 1 < aAnfaenge_.size() ? aAnfaenge_[k + 1].vor : letzterPlan_; }
  // The plan's extent; false while it has no point.
  bool boAusdehnung(TPunktF& lu, TPunktF& ro) const;

  // ---- what has been cut, from the live position
  void LeereSchnitt();
  // The tool is at (x, y); boSchnitt: it got there at the working speed.
  void Position(double reX, double reY, bool boSchnitt);
  // Pieces of polyline: a point with bNeu[i] starts a new piece.
  const std::vector<TPunktF>& Schnitt() const { return aSchnitt_; }
  const std::vector<bool>& SchnittNeu() const { return aSchnittNeu_; }

  // Bytes the path keeps resident (what is written: room reserved and never
  // written takes no memory).
  size_t HeldBytes() const {
    return aSchritte_.size() + aArten_.Bytes() + aAusnahmen_.size() * sizeof(TPunktF) +
           aLoecher_.size() * sizeof(TLoch) + aStuecke_.size() * sizeof(TKasten) +
           aAnfaenge_.size() * sizeof(TAnfang) + aSchnitt_.size() * sizeof(TPunktF) + aSchnittNeu_.size() / 8;
  }
  // Counts every change, so that a view repaints only when something is new.
  uint32_t Stand() const { return iStand_; }

 private:
  static constexpr uint8_t cArtMaske = 0x3F;
  // Beside the kind: the point lies off its piece's grid (or too far out for
  // it) and is kept whole in aAusnahmen_.
  static constexpr uint8_t cAusnahme = 0x40;  // TArten keeps it and cVorschauLinie as bits 2 and 3
  // Where the steps of a piece begin: its grid, the grid point the first step
  // starts from, and the point before it.
  struct TAnfang {
    TPunktF vor;
    int32_t kx, ky;
    uint32_t iSchritt, iAusnahme;
    uint8_t iRaster;
  };
  void NeuesStueck(TPunktF p);
  std::vector<uint8_t> aSchritte_;  // per point on the grid: X and Y step, zigzag varints
  std::vector<TPunktF> aAusnahmen_;
  std::vector<TAnfang> aAnfaenge_;
  TArten aArten_;
  std::vector<TLoch> aLoecher_;
  std::vector<TKasten> aStuecke_;
  bool boPlanFertig_ = false;
  uint32_t iPlanZaehler_ = 0;
  uint32_t iPlanStand_ = 0;
  TPunktF lu_, ro_;
  TPunktF letzterPlan_;
  // The encoder's place: the grid point the next step starts from, the
  // piece's grid, and the grids that every point off it in this piece fits.
  int32_t kx_ = 0, ky_ = 0;
  uint8_t iRaster_ = 0;
  uint8_t iPassendeRaster_ = 0;
  bool boAusnahmeImStueck_ = false;
  float aDurchmesser_[100] = {};
  int iWerkzeug_ = -1;
  std::vector<TPunktF> aSchnitt_;
  std::vector<bool> aSchnittNeu_;
  TPunktF letzte_;
  bool boLetzteBekannt_ = false;
  bool boImSchnitt_ = false;
  uint32_t iStand_ = 0;
};
