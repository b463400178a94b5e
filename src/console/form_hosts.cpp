// What the machine object and the interpreter reach in the main window, and
// the list of the window's controls.
#include <algorithm>

#include "console/form.h"

void TForm1::Benenne(TControl& c, const char* sName) {
  c.Name = sName;
  aEigene_.push_back(&c);
  RegisterControl(c);  // the caption table finds it by name
}

std::vector<TControl*> TForm1::Steuerelemente() {
  std::vector<TControl*> a = aEigene_;
  const std::vector<TControl*>& b = EinstellungsSteuerelemente();
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool TForm1::boDauerstrom() { return boDauerstromAn(); }

int TForm1::iNullpunktEcke() { return iNullpunktEckeAmTab(); }

int32_t TForm1::LineCount() { return Memo1.LineCount(); }

std::string_view TForm1::Line(int32_t n) { return Memo1.Line(n); }

std::string_view TForm1::Text() { return Memo1.Text(); }

bool TForm1::boTextStand(uint32_t& iStand) {
  iStand = Memo1.TextStand();
  return true;
}

int32_t TForm1::LineStart(int32_t n) { return static_cast<int32_t>(Memo1.LineStart(n)); }

void TForm1::Select(int32_t iStart, int32_t iLength) {
  Memo1.SelectRange(static_cast<size_t>(std::max(iStart, 0)), static_cast<size_t>(std::max(iLength, 0)));
}

bool TForm1::boCheckBoxSpindel() { return CheckBoxSpindel.Checked(); }

bool TForm1::boCheckBoxKuehlung() { return CheckBoxKuehlung.Checked(); }

// The list is a prefix of the order table, so the item index is the order number.
int TForm1::iReferenzReihe() { return ComboBoxReihenfolgeRef.IndexOf(ComboBoxReihenfolgeRef.Text()); }

int TForm1::iReferenzReiheZahl() { return ComboBoxReihenfolgeRef.ItemCount(); }

bool TForm1::boZReferenzOben() { return ComboBox20.ItemIndex() == 0; }
