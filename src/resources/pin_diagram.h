// The wiring diagrams of the two picture tabs: the 25-pin connector of the
// box with the signal that the present pin assignment puts on each pin, drawn
// anew from the settings tab whenever the tab is shown.
#pragma once
#include <array>
#include <string>

#include <QWidget>

class TForm1;

// What one connector pin carries (pins 1 .. 25 at index 0 .. 24).
struct TPinBelegung {
  bool boEingang = false;   // an input pin of the box (PIN 10 .. 13, 15)
  bool boMasse = false;     // PIN 18 .. 25
  bool boBelegt = false;    // a signal is chosen
  bool boInvertiert = false;
  std::string sSignal;      // the chosen signal's text, in the present language
};
std::array<TPinBelegung, 25> PinBelegung(TForm1& f);

// Which diagram: the driver card side (every pin, outputs first) or the
// switch side (the inputs with their switches to ground).
enum class TAnschlussBild { Steuerkarte, Endschalter };

class PinDiagram : public QWidget {
 public:
  PinDiagram(TForm1& f, TAnschlussBild iArt, QWidget* pParent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void ZeichneStecker(class QPainter& g, const QRectF& r, const std::array<TPinBelegung, 25>& a);
  TForm1& f_;
  TAnschlussBild iArt_;
};
