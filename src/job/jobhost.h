// What the interpreter reaches outside itself, as two small interfaces, so that
// it runs and is tested without a window or a box: the main window (job memo,
// relay check boxes, reference settings, sensor button) and the machine object.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/types.h"

class TMachine;

// The main window as the interpreter sees it. The console adapts Memo1 and the
// settings controls to it.
class IJobHost {
 public:
  virtual ~IJobHost() = default;
  // Job memo: line count, line n without its line break, the character offset
  // where line n starts, and the selection that highlights the current line.
  virtual int32_t LineCount() = 0;
  virtual std::string_view Line(int32_t n) = 0;
  virtual int32_t LineStart(int32_t n) = 0;
  // The whole text of those lines where it is held in one piece (the memo's
  // form), else empty: a G-code job's re-read key is then taken over it at
  // memory speed rather than line by line.
  virtual std::string_view Text() { return {}; }
  // A number that changes with every change of those lines (the memo counts
  // them), where the host keeps one: the re-read key then needs no pass over
  // the text. False: no such number, the text itself is the key.
  virtual bool boTextStand(uint32_t& /*iStand*/) { return false; }
  virtual void Select(int32_t iStart, int32_t iLength) = 0;
  // "Frässpindel mit Software Steuern" and "Kühlung / Absaugung mit Software steuern".
  virtual bool boCheckBoxSpindel() = 0;
  virtual bool boCheckBoxKuehlung() = 0;
  // ComboBoxReihenfolgeRef: the order number of the chosen item (its index, the
  // list being a prefix of the order table), -1 when its text matches no item,
  // and the number of items it holds.
  virtual int iReferenzReihe() = 0;
  virtual int iReferenzReiheZahl() = 0;
  // The Z reference side list (ComboBox20) stands at its first item, the top.
  virtual bool boZReferenzOben() = 0;
  // The tool-measuring button's calibration state (the sensor height is kept there).
  virtual void SetzelaengenSensorGeeicht(TSetzeSensor iIstGeeicht) = 0;
};

// The machine object as the interpreter sees it.
class IJobMaschine {
 public:
  virtual ~IJobMaschine() = default;
  virtual TPunkt rPosition() = 0;
  virtual double reParameter(int iAchse, int iIndex) const = 0;
  virtual bool boReferenzGrosseZahl(int iAchse) const = 0;
  virtual TLeitung iEchoAusgabe(uint16_t wSignal) const = 0;
  virtual TLeitung iInputPegel(int iSignal) const = 0;
  virtual TPunkt rParkPos() const = 0;
  virtual double reSensorPosOffs(int iAchse) const = 0;
  virtual void SetzeSensorPosOffs(int iAchse, double reWert) = 0;
  virtual void SetzeKoord(int iKoord, double reNeu) = 0;
  virtual double reReferenzPos(int iKoord) const = 0;
  // Where axis iKoord's travel begins in today's coordinates; false: not known.
  virtual bool boWegAnfang(int /*iKoord*/, double& /*reAb*/) const { return false; }
};

// The real machine object behind IJobMaschine.
class TJobMaschine : public IJobMaschine {
 public:
  explicit TJobMaschine(TMachine& machine) : machine_(machine) {}
  TPunkt rPosition() override;
  double reParameter(int iAchse, int iIndex) const override;
  bool boReferenzGrosseZahl(int iAchse) const override;
  TLeitung iEchoAusgabe(uint16_t wSignal) const override;
  TLeitung iInputPegel(int iSignal) const override;
  TPunkt rParkPos() const override;
  double reSensorPosOffs(int iAchse) const override;
  void SetzeSensorPosOffs(int iAchse, double reWert) override;
  void SetzeKoord(int iKoord, double reNeu) override;
  double reReferenzPos(int iKoord) const override;
  bool boWegAnfang(int iKoord, double& reAb) const override;

 private:
  TMachine& machine_;
};
