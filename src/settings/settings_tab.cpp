// Building the settings tab: names, parents, the control arrays, start texts,
// items and tags, and the wiring of the events to the handlers.
#include "platform/edition_options.h"
#include "settings/settings_tab.h"

#include "platform/edition.h"
#include "settings/captions.h"

// The order matters: captions are set by name, so the names come first; start texts and events run
// through the control arrays, so these are filled before them. Events are connected after the
// start texts, so filling the fields calls no handler. The edition comes last because it changes
// captions and visibility set before.
TSettingsTab::TSettingsTab(TServices& services) : tabServices_(services) {
  BenenneSteuerelemente();
  VerdrahteFelder();
  SetzeStartTexte();
  VerbindeEreignisse();
  SetzeEdition();
}

// Each control gets its name (the captions are applied by name) and its group.
void TSettingsTab::BenenneSteuerelemente() {
  // A null group leaves the parent untouched. Every control named here also enters aEigene_, which
  // FindControl searches; one left out would get no caption from the table.
  auto Benenne = [this](TControl& c, const std::string& sName, TControl* pGruppe) {
    c.Name = sName;
    if (pGruppe) c.SetParent(pGruppe);
    aEigene_.push_back(&c);
  };
// The name is the identifier itself, so renaming a control in the code also changes the name under
// which the caption table must list it.
#define VM_BENENNE(c, g) Benenne(c, #c, g)
  VM_BENENNE(GroupBoxLpt, nullptr);
  // Array elements have no identifier of their own, so the name is built from the index: element 0
  // is "LabelPin1".
  for (size_t i = 0; i < aLabelPin.size(); ++i) Benenne(aLabelPin[i], "LabelPin" + std::to_string(i + 1), &GroupBoxLpt);
  // The parent is set in this loop, which is why the naming lines below pass no group.
  for (TComboBox* c : {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6, &ComboBox7,
                       &ComboBox8, &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox14,
                       &ComboBox15, &ComboBox16, &ComboBox17})
    c->SetParent(&GroupBoxLpt);
  VM_BENENNE(ComboBox1, nullptr); VM_BENENNE(ComboBox2, nullptr); VM_BENENNE(ComboBox3, nullptr);
  VM_BENENNE(ComboBox4, nullptr); VM_BENENNE(ComboBox5, nullptr); VM_BENENNE(ComboBox6, nullptr);
  VM_BENENNE(ComboBox7, nullptr); VM_BENENNE(ComboBox8, nullptr); VM_BENENNE(ComboBox9, nullptr);
  VM_BENENNE(ComboBox10, nullptr); VM_BENENNE(ComboBox11, nullptr); VM_BENENNE(ComboBox12, nullptr);
  VM_BENENNE(ComboBox13, nullptr); VM_BENENNE(ComboBox14, nullptr); VM_BENENNE(ComboBox15, nullptr);
  VM_BENENNE(ComboBox16, nullptr); VM_BENENNE(ComboBox17, nullptr);
  // From here on g is the group of the lines that follow; it must be changed before the first
  // control of the next group.
  TControl* g = &GroupBoxLpt;
  VM_BENENNE(CheckBox11, g); VM_BENENNE(CheckBox32, g); VM_BENENNE(CheckBox33, g); VM_BENENNE(CheckBox34, g);
  VM_BENENNE(CheckBox35, g); VM_BENENNE(CheckBox14, g); VM_BENENNE(CheckBox15, g); VM_BENENNE(CheckBox12, g);
  VM_BENENNE(CheckBox16, g); VM_BENENNE(CheckBox17, g); VM_BENENNE(CheckBox18, g); VM_BENENNE(CheckBox19, g);
  VM_BENENNE(CheckBox20, g); VM_BENENNE(CheckBox21, g); VM_BENENNE(CheckBox22, g); VM_BENENNE(CheckBox23, g);
  VM_BENENNE(CheckBox24, g); VM_BENENNE(Label43, g);

  VM_BENENNE(GroupBoxMaschine, nullptr);
  g = &GroupBoxMaschine;
  // The four axis groups lie inside the machine group, and the row captions beside them belong to
  // the machine group, as they serve all four columns.
  VM_BENENNE(GroupBoxAchseX, g); VM_BENENNE(GroupBoxAchseY, g); VM_BENENNE(GroupBoxAchseZ, g);
  VM_BENENNE(GroupBoxAchseA, g);
  VM_BENENNE(Label51, g); VM_BENENNE(Label63, g); VM_BENENNE(Label53, g); VM_BENENNE(Label60, g);
  VM_BENENNE(Label55, g); VM_BENENNE(Label54, g); VM_BENENNE(Label61, g); VM_BENENNE(Label56, g);
  VM_BENENNE(Label57, g); VM_BENENNE(Label58, g); VM_BENENNE(Label59, g); VM_BENENNE(Label6, g);
  VM_BENENNE(Label71, g); VM_BENENNE(Label62, g);
  g = &GroupBoxAchseX;
  VM_BENENNE(Edit1, g); VM_BENENNE(Edit2, g); VM_BENENNE(Edit3, g); VM_BENENNE(Edit4, g); VM_BENENNE(Edit5, g);
  VM_BENENNE(Edit6, g); VM_BENENNE(Edit7, g); VM_BENENNE(Edit8, g); VM_BENENNE(Edit9, g); VM_BENENNE(Edit10, g);
  VM_BENENNE(Edit11, g); VM_BENENNE(Edit12, g); VM_BENENNE(Edit13, g); VM_BENENNE(ComboBox18, g);
  // The numbers do not give the row: after Edit23 come Edit32, Edit25 and Edit33. The row of a
  // field is decided by its place in aEditAchsenParameter.
  g = &GroupBoxAchseY;
  VM_BENENNE(Edit14, g); VM_BENENNE(Edit15, g); VM_BENENNE(Edit16, g); VM_BENENNE(Edit17, g);
  VM_BENENNE(Edit18, g); VM_BENENNE(Edit19, g); VM_BENENNE(Edit20, g); VM_BENENNE(Edit21, g);
  VM_BENENNE(Edit22, g); VM_BENENNE(Edit23, g); VM_BENENNE(Edit32, g); VM_BENENNE(Edit25, g);
  VM_BENENNE(Edit33, g); VM_BENENNE(ComboBox19, g);
  g = &GroupBoxAchseZ;
  VM_BENENNE(Edit34, g); VM_BENENNE(Edit36, g); VM_BENENNE(Edit37, g); VM_BENENNE(Edit38, g);
  VM_BENENNE(Edit39, g); VM_BENENNE(Edit40, g); VM_BENENNE(Edit41, g); VM_BENENNE(Edit42, g);
  VM_BENENNE(Edit43, g); VM_BENENNE(Edit44, g); VM_BENENNE(Edit46, g); VM_BENENNE(Edit47, g);
  VM_BENENNE(Edit48, g); VM_BENENNE(ComboBox20, g);
  g = &GroupBoxAchseA;
  VM_BENENNE(Edit49, g); VM_BENENNE(Edit50, g); VM_BENENNE(Edit51, g); VM_BENENNE(Edit52, g);
  VM_BENENNE(Edit53, g); VM_BENENNE(Edit54, g); VM_BENENNE(Edit55, g); VM_BENENNE(Edit56, g);
  VM_BENENNE(Edit57, g); VM_BENENNE(Edit58, g); VM_BENENNE(Edit60, g); VM_BENENNE(Edit61, g);
  VM_BENENNE(Edit62, g); VM_BENENNE(ComboBox21, g);

  VM_BENENNE(GroupBoxWeitere, nullptr);
  // These fields are grouped by subject on the screen, but in the parameter array they share the
  // axis rows from index 13 on.
  g = &GroupBoxWeitere;
  VM_BENENNE(Label72, g); VM_BENENNE(Label73, g); VM_BENENNE(Label48, g); VM_BENENNE(Label49, g);
  VM_BENENNE(Label50, g);
  VM_BENENNE(EditFlugHoehe, g); VM_BENENNE(EditFraesTiefe, g); VM_BENENNE(EditRepeat, g);
  VM_BENENNE(EditFraesTempo, g); VM_BENENNE(EditBohrTempo, g);

  VM_BENENNE(GroupBoxLaengensensor, nullptr);
  g = &GroupBoxLaengensensor;
  VM_BENENNE(Label23, g); VM_BENENNE(Label11, g); VM_BENENNE(Label25, g); VM_BENENNE(Label44, g);
  VM_BENENNE(EditSensorX, g); VM_BENENNE(EditSensorY, g); VM_BENENNE(EditSensorSuchTempo, g);
  VM_BENENNE(EditSensorFreiTempo, g); VM_BENENNE(EditSensorZ, g); VM_BENENNE(EditSensorA, g);
  VM_BENENNE(LabelPositionX, g); VM_BENENNE(LabelPositionY, g); VM_BENENNE(Label65, g); VM_BENENNE(Label66, g);
  VM_BENENNE(ButtonWerkzeug1, g); VM_BENENNE(ButtonStop2, g); VM_BENENNE(Button3, g);

  VM_BENENNE(GroupBox9, nullptr);
  g = &GroupBox9;
  VM_BENENNE(ButtonR2, g); VM_BENENNE(ButtonL2, g); VM_BENENNE(ButtonH2, g); VM_BENENNE(ButtonV2, g);
  VM_BENENNE(ButtonO2, g); VM_BENENNE(ButtonU2, g); VM_BENENNE(ButtonSpindel2, g); VM_BENENNE(ButtonKuehl2, g);

  VM_BENENNE(GroupBoxeingaenge, nullptr);
  g = &GroupBoxeingaenge;
  VM_BENENNE(Label22, g);
  VM_BENENNE(CheckBoxPegel0, g); VM_BENENNE(CheckBoxPegel1, g); VM_BENENNE(CheckBoxPegel2, g);
  VM_BENENNE(CheckBoxPegel3, g); VM_BENENNE(CheckBoxPegel4, g); VM_BENENNE(CheckBoxPegel5, g);
  VM_BENENNE(CheckBoxPegel6, g); VM_BENENNE(CheckBoxPegel7, g); VM_BENENNE(CheckBoxPegel8, g);

  VM_BENENNE(GroupBox4, nullptr);
  g = &GroupBox4;
  VM_BENENNE(Label70, g); VM_BENENNE(Label46, g); VM_BENENNE(Label52, g);
  VM_BENENNE(ComboBoxWoNull, g); VM_BENENNE(ComboBoxReihenfolgeRef, g); VM_BENENNE(ComboBoxSprache, g);
  VM_BENENNE(CheckBoxSpindel, g); VM_BENENNE(CheckBoxKuehlung, g); VM_BENENNE(CheckBoxDauerstrom, g);

  VM_BENENNE(GroupBoxUsb, nullptr);
  VM_BENENNE(LabelInfoUsb, &GroupBoxUsb);
  VM_BENENNE(GroupBoxPort, nullptr);
  VM_BENENNE(LabelPort, &GroupBoxPort); VM_BENENNE(EditPort, &GroupBoxPort); VM_BENENNE(LabelPortHinweis, &GroupBoxPort);
  VM_BENENNE(GroupBoxHardware, nullptr);
  // The file buttons belong to no group of this tab, so they get only a name here.
  VM_BENENNE(ButtonSp, nullptr); VM_BENENNE(ButtonUnter, nullptr); VM_BENENNE(ButtonOeffnen, nullptr);
  VM_BENENNE(Button45, nullptr); VM_BENENNE(Button46, nullptr);

  VM_BENENNE(GroupBoxAktuell, nullptr);
  g = &GroupBoxAktuell;
  VM_BENENNE(LabelFlugHoeheInfo, g); VM_BENENNE(LabelFraesTiefeInfo, g); VM_BENENNE(Label20, g);
  VM_BENENNE(Label21, g); VM_BENENNE(LabelBohrTempoInfo, g);
  VM_BENENNE(LabelFlugHoehe, g); VM_BENENNE(LabelFraesTiefe, g); VM_BENENNE(LabelRepeat, g);
  VM_BENENNE(LabelFraesTempo, g); VM_BENENNE(LabelBohrTempo, g);
#undef VM_BENENNE
}

// The control arrays, indexed as the handlers and the settings file count.
void TSettingsTab::VerdrahteFelder() {
  // First index the axis, second the parameter: 0 .. 12 are the axis grid, from 13 on come job and
  // sensor fields. A null pointer marks a place without a field, and every loop has to skip it.
  // The file stores the fields in just this order, so filling a gap or moving an entry shifts all
  // later lines. The 63 fields make up the 112 lines: 1 version + 24 outputs + 10 inputs + 63 + 8
  // axis flags + 6 others.
  aEditAchsenParameter = {{
      {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10, &Edit11, &Edit12, &Edit13,
       &EditFraesTempo, &EditFlugHoehe, &EditRepeat, nullptr, &EditSensorX},
      {&Edit14, &Edit15, &Edit16, &Edit17, &Edit18, &Edit19, &Edit20, &Edit21, &Edit22, &Edit23, &Edit32, &Edit25,
       &Edit33, nullptr, nullptr, nullptr, nullptr, &EditSensorY},
      {&Edit34, &Edit36, &Edit37, &Edit38, &Edit39, &Edit40, &Edit41, &Edit42, &Edit43, &Edit44, &Edit46, &Edit47,
       &Edit48, &EditBohrTempo, &EditFraesTiefe, nullptr, &EditSensorFreiTempo, &EditSensorSuchTempo},
      {&Edit49, &Edit50, &Edit51, &Edit52, &Edit53, &Edit54, &Edit55, &Edit56, &Edit57, &Edit58, &Edit60, &Edit61,
       &Edit62, nullptr, nullptr, nullptr, &EditSensorA, &EditSensorZ},
  }};
  // One per axis, in the order X, Y, Z, A.
  aBoolComboAchsenParameter = {&ComboBox18, &ComboBox19, &ComboBox20, &ComboBox21};
  // The combo's number is the connector pin, the array index is the channel: index 9 is ComboBox14
  // on PIN 14. The order must match aiAusgangsPin in the report.
  aComboAusgangsPin = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6,
                       &ComboBox7, &ComboBox8, &ComboBox9, &ComboBox14, &ComboBox16, &ComboBox17};
  // Entry i inverts the pin of entry i above. The check box numbers follow no pin order, so a new
  // entry must be placed by channel.
  aCheckAusgang = {&CheckBox11, &CheckBox32, &CheckBox33, &CheckBox34, &CheckBox35, &CheckBox14,
                   &CheckBox15, &CheckBox12, &CheckBox16, &CheckBox21, &CheckBox23, &CheckBox24};
  // Channels 0 .. 4 are the pins 10, 11, 12, 13 and 15; PIN 14 is an output.
  aComboEingangsPin = {&ComboBox10, &ComboBox11, &ComboBox12, &ComboBox13, &ComboBox15};
  aCheckEingang = {&CheckBox17, &CheckBox18, &CheckBox19, &CheckBox20, &CheckBox22};
  // Indexed by signal number, not by pin: ComboEinChange shows the indicator of the signal,
  // whichever pin carries it.
  aPegelEingang = {&CheckBoxPegel0, &CheckBoxPegel1, &CheckBoxPegel2, &CheckBoxPegel3, &CheckBoxPegel4,
                   &CheckBoxPegel5, &CheckBoxPegel6, &CheckBoxPegel7, &CheckBoxPegel8};
}

// The values in force when no settings file exists.
void TSettingsTab::SetzeStartTexte() {
  // Goes through the whole table by control name; a row whose control is not found is skipped. The
  // captions below are set directly.
  SetzeBeschriftungen(0, iBeschriftungZahl(), cDeutsch);
  for (size_t i = 0; i < aLabelPin.size(); ++i) aLabelPin[i].SetCaption("PIN " + std::to_string(i + 1));
  GroupBoxAchseX.SetCaption("Achse X");
  GroupBoxAchseY.SetCaption("Achse Y");
  GroupBoxAchseZ.SetCaption("Achse Z");
  GroupBoxAchseA.SetCaption("Achse A");
  LabelPositionX.SetCaption("Position X");
  LabelPositionY.SetCaption("Positon Y");
  GroupBoxUsb.SetCaption("USB Box Status");
  GroupBoxHardware.SetCaption("Integrierte Hardwareunterstützung");
  Button45.SetCaption("Speichern");
  Button46.SetCaption("Abbrechen");
  for (TLabel* l : {&LabelFlugHoehe, &LabelFraesTiefe, &LabelRepeat, &LabelFraesTempo, &LabelBohrTempo})
    l->SetCaption("000");

  for (int iAchse = 0; iAchse < cMotorZahl; ++iAchse) {
    for (int iIndex = 0; iIndex < cEditGrenzen; ++iIndex) {
      TEdit* e = aEditAchsenParameter[iAchse][iIndex];
      if (!e) continue;
      // The same text is the replacement when a line of the settings file cannot be used, so a
      // change here also changes what a damaged file leads to.
      e->SetText(asStartText[iAchse][iIndex]);
      // Packs axis and parameter into one number: EditBohrTempo, axis 2 and index 13, gets 2 * 256
      // + 13 = 525. It stays unique as long as there are fewer than 257 parameters per axis.
      e->SetTag(iAchse * 256 + iIndex);
      // The rule hangs on the index alone. Fields of different axes at one index share it, as do
      // their limits: index 17 is EditSensorX, EditSensorY, EditSensorSuchTempo and EditSensorZ.
      e->SetNumbersOnly(aboEditGanzzahl[iIndex]);
      e->SetMaxLength(ciFeldLaengeMax);
    }
    TComboBox* c = aBoolComboAchsenParameter[iAchse];
    c->SetStyle(TComboBox::csDropDownList);
    // The item index is the flag the file stores: item 0 is written as "0", item 1 as "1".
    c->SetItems({asReferenzSeite[cDeutsch][iAchse][0], asReferenzSeite[cDeutsch][iAchse][1]});
    c->SetItemIndex(0);
    // Here the tag is the plain axis number, without a parameter part.
    c->SetTag(iAchse);
  }
  // Hidden, but still in the parameter array: both are read, saved and handed to the machine like
  // the visible fields.
  EditSensorZ.SetVisible(false);
  EditSensorA.SetVisible(false);

  ComboBoxWoNull.SetStyle(TComboBox::csDropDownList);
  // The file stores the item index, so the order of these texts must stay the same in both
  // languages.
  ComboBoxWoNull.SetItems({std::begin(asNullpunkt[cDeutsch]), std::end(asNullpunkt[cDeutsch])});
  ComboBoxWoNull.SetItemIndex(0);
  ComboBoxReihenfolgeRef.SetStyle(TComboBox::csDropDownList);
  SetzeReiheZurueck();
  // "Deutsch" shown with no item selected until a settings file chooses one.
  ComboBoxSprache.SetStyle(TComboBox::csDropDown);
  ComboBoxSprache.ClearItems();
  ComboBoxSprache.SetText(asSprachen[cDeutsch]);
  // The item index is used as the language number, so the items must be added in the order of
  // cDeutsch and cEnglisch.
  ComboBoxSprache.AddItem(asSprachen[cDeutsch]);
  ComboBoxSprache.AddItem(asSprachen[cEnglisch]);

  for (TComboBox* c : aComboAusgangsPin) c->SetStyle(TComboBox::csDropDownList);
  for (TComboBox* c : aComboEingangsPin) c->SetStyle(TComboBox::csDropDownList);
  // Fills the pin lists and frees all pins. It tells the machine nothing; that happens through the
  // change handlers.
  LeereBelegung();

  // German texts; SchalteAufEnglisch replaces the filters and the load title where the edition
  // asks for it.
  SaveDialogSetting.sFilter = csFilterSpeichern;
  OpenDialogSetting.sFilter = csFilterLaden;
  OpenDialogSetting.sTitle = csTitelLaden;
  // The settings file itself is read and written in the same encoding.
  SaveDialogSetting.iEncoding = OpenDialogSetting.iEncoding = TTextEncoding::Windows1252;
}

void TSettingsTab::VerbindeEreignisse() {
  // The handlers capture this, so the tab must stay at its address for as long as the controls can
  // raise events.
  for (auto& achse : aEditAchsenParameter) {
    for (TEdit* e : achse) {
      // Places without a field are null, and setting an event on them would crash.
      if (!e) continue;
      e->OnChange = [this](TObject* s) { Edit2NachkommaChange(s); };
      e->OnExit = [this](TObject* s) { Edit1Exit(s); };
    }
  }
  // One handler serves all four combos and is given the sender, whose tag names the axis.
  for (TComboBox* c : aBoolComboAchsenParameter) c->OnChange = [this](TObject* s) { ComboBoxReferenzChange(s); };
  ComboBoxReihenfolgeRef.OnChange = [this](TObject* s) { ComboBoxReihenfolgeRefChange(s); };
  for (int i = 0; i < cAusgangscombo; ++i) {
    // The index is captured by value: each handler keeps its own channel after the loop has ended.
    // It is the array index, not the connector pin.
    aComboAusgangsPin[i]->OnChange = [this, i](TObject*) { ComboAusChange(i); };
    aCheckAusgang[i]->OnClick = [this, i](TObject*) { ClickAusInvertChange(i); };
  }
  for (int i = 0; i < cEingangscombo; ++i) {
    aComboEingangsPin[i]->OnChange = [this, i](TObject*) { ComboEinChange(i); };
    aCheckEingang[i]->OnClick = [this, i](TObject*) { ClickEinInvertChange(i); };
  }
  CheckBoxDauerstrom.OnClick = [this](TObject* s) { CheckBoxDauerstromClick(s); };
  ComboBoxSprache.OnChange = [this](TObject* s) { ComboBoxSpracheChange(s); };
  // Both sets of file buttons are connected in every edition; SetzeEdition only decides which set
  // is seen. Button45 ends in the same handler as ButtonSp.
  ButtonSp.OnClick = [this](TObject* s) { ButtonSpClick(s); };
  ButtonUnter.OnClick = [this](TObject* s) { ButtonUnterClick(s); };
  ButtonOeffnen.OnClick = [this](TObject* s) { ButtonOeffnenClick(s); };
  Button45.OnClick = [this](TObject* s) { Button45Click(s); };
  Button46.OnClick = [this](TObject* s) { Button46Click(s); };
}

// The three-axis editions hide the A column; the earlier edition has six input
// signals and two file buttons in place of three.
void TSettingsTab::SetzeEdition() {
  const TEditionOptionen& o = EditionOptionen();
  // Hides the column only. The A fields stay in the parameter array, so the file keeps its 112
  // lines in every edition and the values still reach the machine.
  GroupBoxAchseA.SetVisible(o.boAchseA);
  for (TButton* b : {&ButtonSp, &ButtonUnter, &ButtonOeffnen}) b->SetVisible(o.boDreiSettingsKnoepfe);
  // The exact opposite of the line above, so one of the two sets is always visible.
  for (TButton* b : {&Button45, &Button46}) b->SetVisible(!o.boDreiSettingsKnoepfe);
  // With six inputs this hides the indicators from index 6 on. ComboEinChange does not bring them
  // back, since it shows only signals below the edition's count.
  for (int i = o.iEingaenge; i < cInZahl; ++i) aPegelEingang[i]->SetVisible(false);
  // Null means the edition keeps the caption it has. The English counterpart is set in
  // SchalteAufEnglisch.
  if (o.sPegel5Deutsch) CheckBoxPegel5.SetCaption(o.sPegel5Deutsch);
}

// Registered controls are searched before the tab's own, so with equal names the registered one is
// found. The name must match exactly; callers have to expect null for an unknown name.
TControl* TSettingsTab::FindControl(std::string_view sName) {
  for (TControl* c : aRegistriert_)
    if (c->Name == sName) return c;
  for (TControl* c : aEigene_)
    if (c->Name == sName) return c;
  return nullptr;
}
