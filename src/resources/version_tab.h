// The version tab "Version und Änderungen": product description, notice,
// version facts of this edition, the language group and the change logs
// (RichEdit1 German, RichEdit2 English, from the main window).
#pragma once
#include "platform/controls.h"

class TForm1;

struct TVersionsSeite {
  TLabel Label87, Label74, LabelHinweis;
  TLabel Label77, LabelVersion, Label78, LabelBuild, Label76, LabelAchsen, Label75, LabelWechsler;
  TLabel Label80, Label91, Label88, LabelBox, Label79, LabelInterpreter;
  TGroupBox GroupBoxFakten, GroupBox8, GroupBox17;

  // Creates the controls on TabSheet4, registers them for the language switch
  // and fills in this edition's facts and change logs. The window's language
  // at this moment is applied (the settings were read before).
  explicit TVersionsSeite(TForm1& f);
  ~TVersionsSeite();
  TVersionsSeite(const TVersionsSeite&) = delete;
  TVersionsSeite& operator=(const TVersionsSeite&) = delete;
};
