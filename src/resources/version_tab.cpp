/*
 * Builds the version page on the form's TabSheet4 from member controls and the facts of the
 * running edition. The constructor works in a fixed sequence: pick the facts, name and register
 * the controls, give them parents, set their bounds, write German captions, then replace captions
 * with English ones where the form's language asks for it. The two change logs live in RichEdit
 * controls owned by the form, which are only moved into a group box here and filled.
 */
#include "resources/version_tab.h"

#include "console/form.h"
#include "platform/edition.h"
#include "settings/captions.h"

namespace {

// Texts that differ between editions. The pointers refer to string literals, which live as long as
// the program, so the struct can be copied and returned by value without owning anything.
struct TFakten {
  const char* sVersion;
  const char* sBuild;
  const char* sAchsen;
  const char* sBox;
  const char* sInterpreter;
  const char* sLogDeutsch;
  const char* sLogEnglisch;
};

// Picks the texts by edition. VierAchsen leaves the switch and reaches the return at the end,
// which also ends the function for any value without a case: a newly added edition shows the
// four-axis facts until it gets its own case.
TFakten FaktenDerEdition() {
  switch (Edition()) {
    case TEdition::Standard:
      return {"v 1.4", "1.542", "X Y Z", "v1.0, v1.1, v1.2, \nv1.3 , v1.4", "HPGL, HPGL2, Excellon",
              "Version 1.4\r\n- Wartezeit WA im Programm\r\n- Schneiddraht-Eingang pausiert das Programm\r\n"
              "Version 1.3\r\n- Editor mit Vorschau\r\n- Englische Oberfläche\r\n"
              "Version 1.2\r\n- Excellon-Bohrdateien mit Werkzeugwechsel\r\n",
              "Version 1.4\r\n- wait command WA\r\n- cutting wire input pauses the program\r\n"
              "Version 1.3\r\n- editor with preview\r\n- English interface\r\n"
              "Version 1.2\r\n- Excellon drill files with tool change\r\n"};
    case TEdition::Frueher:
      return {"v 1.2 - 01.07.2014", "1.211", "X Y Z", "v1.0, v1.1, v1.2, \nv1.3 ", "HPGL, HPGL2, Excellon",
              "Version 1.2\r\n- Excellon-Bohrdateien mit Werkzeugwechsel\r\n- NotAus-Eingang\r\n"
              "Version 1.1\r\n- Werkzeuglängensensor\r\n- Referenzfahrt in wählbarer Reihenfolge\r\n",
              "Version 1.2\r\n- Excellon drill files with tool change\r\n- emergency stop input\r\n"
              "Version 1.1\r\n- tool-length sensor\r\n- homing in a chosen order\r\n"};
    case TEdition::VierAchsen:
      break;
  }
  return {"v 1.4 QV", "1.237", "X Y Z A", "QV Version v 2.0", "HPGL, HPGL2, Excellon\nPZ, DL, RA, RB, WA",
          "Version 1.4\r\n- Eingänge für Start, Pause und fortsetzen frei belegbar\r\n"
          "- Befehle PZ, DL, RA, RB, WA\r\n- vierte Achse A\r\n"
          "Version 1.3\r\n- Editor mit Vorschau\r\n- Englische Oberfläche\r\n"
          "Version 1.2\r\n- Excellon-Bohrdateien mit Werkzeugwechsel\r\n",
          "Version 1.4\r\n- definable inputs for start, pause and continue\r\n"
          "- commands PZ, DL, RA, RB, WA\r\n- fourth axis A\r\n"
          "Version 1.3\r\n- editor with preview\r\n- English interface\r\n"
          "Version 1.2\r\n- Excellon drill files with tool change\r\n"};
}

// One control with its left, top, width and height, relative to its parent.
struct TLage {
  TControl* c;
  int l, t, w, h;
};

}  // namespace

TVersionsSeite::TVersionsSeite(TForm1& f) {
  const TFakten k = FaktenDerEdition();
  struct TName {
    TControl* c;
    const char* s;
  };
  // Pairs each member with its name as text. The table serves twice: for registration, and at the
  // end to find the English caption by name. A control left out of it gets neither.
  const TName aNamen[] = {
      {&Label87, "Label87"},     {&Label74, "Label74"},       {&LabelHinweis, "LabelHinweis"},
      {&Label77, "Label77"},     {&LabelVersion, "LabelVersion"}, {&Label78, "Label78"},
      {&LabelBuild, "LabelBuild"}, {&Label76, "Label76"},     {&LabelAchsen, "LabelAchsen"},
      {&Label75, "Label75"},     {&LabelWechsler, "LabelWechsler"}, {&Label80, "Label80"},
      {&Label91, "Label91"},     {&Label88, "Label88"},       {&LabelBox, "LabelBox"},
      {&Label79, "Label79"},     {&LabelInterpreter, "LabelInterpreter"},
      {&GroupBoxFakten, "GroupBoxFakten"}, {&GroupBox8, "GroupBox8"}, {&GroupBox17, "GroupBox17"},
  };
  // The name is set before registering because the form looks controls up by name. A name the form
  // already knows is not registered a second time; the member is still placed and captioned below.
  for (const TName& n : aNamen) {
    n.c->Name = n.s;
    if (!f.FindControl(n.s)) f.RegisterControl(*n.c);
  }
  // The list type is spelled out because labels and group boxes have different pointer types, from
  // which no common element type could be deduced.
  for (TControl* c : std::initializer_list<TControl*>{&Label87, &Label74, &LabelHinweis, &GroupBoxFakten, &GroupBox8,
                                                      &GroupBox17})
    c->SetParent(&f.TabSheet4);
  for (TControl* c : std::initializer_list<TControl*>{&Label77, &LabelVersion, &Label78, &LabelBuild, &Label76, &LabelAchsen, &Label75,
                      &LabelWechsler, &Label80, &Label91, &Label88, &LabelBox, &Label79, &LabelInterpreter})
    c->SetParent(&GroupBoxFakten);
  for (TControl* c : {static_cast<TControl*>(&f.RichEdit1), static_cast<TControl*>(&f.RichEdit2)})
    c->SetParent(&GroupBox17);

  // Fact rows are 24 apart, except that LabelBox is 34 high for its two-line text: it starts at
  // 142 and ends at 176, so the next row begins at 180 instead of 166. Both logs get the same
  // rectangle in GroupBox17.
  const TLage aLage[] = {
      {&Label87, 16, 12, 600, 28},        {&Label74, 16, 42, 600, 22},   {&LabelHinweis, 16, 70, 600, 40},
      {&GroupBoxFakten, 16, 116, 600, 220},
      {&Label77, 12, 22, 170, 18},        {&LabelVersion, 190, 22, 390, 18},
      {&Label78, 12, 46, 170, 18},        {&LabelBuild, 190, 46, 390, 18},
      {&Label76, 12, 70, 170, 18},        {&LabelAchsen, 190, 70, 390, 18},
      {&Label75, 12, 94, 170, 18},        {&LabelWechsler, 190, 94, 390, 18},
      {&Label80, 12, 118, 170, 18},       {&Label91, 190, 118, 390, 18},
      {&Label88, 12, 142, 170, 18},       {&LabelBox, 190, 142, 390, 34},
      {&Label79, 12, 180, 170, 18},       {&LabelInterpreter, 190, 180, 390, 34},
      {&GroupBox8, 16, 344, 600, 100},
      {&GroupBox17, 632, 12, 620, 700},
      {&f.RichEdit1, 10, 22, 600, 668},   {&f.RichEdit2, 10, 22, 600, 668},
  };
  for (const TLage& l : aLage) l.c->SetBounds(l.l, l.t, l.w, l.h);

  Label87.SetCaption("Software zum  steuern");
  Label74.SetCaption("von Maschinen mit Schrittmotoren");
  Label87.SetFontBold(true);
  LabelHinweis.SetCaption("Vellomat steuert Fräs-, Gravier- und Bohrmaschinen mit Schrittmotoren über die USB-Box.");
  Label77.SetCaption("Softwareversion:");
  LabelVersion.SetCaption(k.sVersion);
  Label78.SetCaption("Build:");
  LabelBuild.SetCaption(k.sBuild);
  Label76.SetCaption("Achsenanzahl:");
  LabelAchsen.SetCaption(k.sAchsen);
  Label75.SetCaption("Werkzeugwechsler:");
  LabelWechsler.SetCaption("Manuell");
  Label80.SetCaption("Sprachen:");
  Label91.SetCaption("Deutsch, Englisch");
  Label88.SetCaption("Unterstutzte USB Box:");
  LabelBox.SetCaption(k.sBox);
  Label79.SetCaption("Interpreter:");
  LabelInterpreter.SetCaption(k.sInterpreter);
  GroupBoxFakten.SetCaption("");
  GroupBox8.SetCaption("Integrierte Sprachen");
  GroupBox17.SetCaption("Versionsänderungen");
  f.RichEdit1.SetText(k.sLogDeutsch);
  f.RichEdit2.SetText(k.sLogEnglisch);

  // The settings were read before these controls existed: an English file
  // has switched everything else already.
  if (f.iSprache == cEnglisch) {
    // Runs after the German captions so that the English ones replace them. A control without a
    // table entry keeps the text set above.
    for (int i = 0; i < iBeschriftungZahl(); ++i) {
      const TBeschriftung& b = Beschriftung(i);
      for (const TName& n : aNamen)
        if (b.sName == n.s) n.c->SetCaption(std::string(b.sEnglisch));
    }
    // Set after the loop, so this text wins over any table entry for the same label.
    LabelHinweis.SetCaption("Vellomat controls milling, engraving and drilling machines with stepper motors through the USB box.");
  }
}

TVersionsSeite::~TVersionsSeite() = default;
