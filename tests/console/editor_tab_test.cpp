// The editor tab: open, save, save as, send to the job, the edit buttons.
#include <sys/stat.h>

#include "als_nobody.h"
#include "form_fixture.h"
#include "job/import.h"
#include "machine/messages.h"

namespace {
const char* const csJob = "PU0,0;\r\nPD400,0;\r\nPD400,400;\r\n";
}

TEST_F(Fenster, OpenLoadsEditorAndJobAndShowsTheNameWithoutPath) {
  SchreibeDatei("teil.plt", csJob);
  dialogs.ChooseOpen(Pfad("teil.plt"));
  form->ButtonladeProgramm.Click();
  ASSERT_EQ(dialogs.aOpenRequests.size(), 1u);
  EXPECT_EQ(dialogs.aOpenRequests[0].sFilter,
            "HPGL Dateien, Excellon Dateien|*.plt;*.exc|G-Code Dateien|*.nc;*.ngc;*.gcode;*.tap|Textdateien|*.txt"
            "|Dateien anderer Programme|*.plt;*.hpgl;*.hpg;*.drl;*.exc;*.nc;*.gcode|Alle Dateien|*");
  EXPECT_EQ(form->Label45.Caption(), "teil.plt");
  EXPECT_EQ(form->Filename, Pfad("teil.plt"));
  EXPECT_EQ(form->Memo2.LineCount(), 3);
  EXPECT_EQ(form->Memo1.Text(), form->Memo2.Text());
  EXPECT_EQ(form->ImageVorschauS3.Canvas().Pixel(1, form->Panel8.Height() - 5), clBlack);
  EXPECT_EQ(form->ImageVorschauS1.Canvas().Pixel(1, form->Panel7.Height() - 5), clBlack);
  EXPECT_TRUE(dialogs.aMessages.empty());
}

// The open dialog comes back with the filter chosen last (G-code files for
// an operator of a G-code tool), also after an open that was cancelled.
TEST_F(Fenster, OpenOffersTheFilterChosenLast) {
  SchreibeDatei("teil.ngc", "G21 G90\r\nG0 X5 Y5\r\nM30\r\n");
  TFileDialogResult res;
  res.boOk = true;
  res.sFileName = Pfad("teil.ngc");
  res.iFilterIndex = 2;
  dialogs.aOpenResults.push_back(res);
  form->ButtonladeProgramm.Click();
  form->ButtonladeProgramm.Click();  // cancelled
  dialogs.ChooseOpen(Pfad("teil.ngc"));
  form->ButtonladeProgramm.Click();
  ASSERT_EQ(dialogs.aOpenRequests.size(), 3u);
  EXPECT_EQ(dialogs.aOpenRequests[0].iFilterIndex, 1);  // HPGL and Excellon at first
  EXPECT_EQ(dialogs.aOpenRequests[1].iFilterIndex, 2);
  EXPECT_EQ(dialogs.aOpenRequests[2].iFilterIndex, 2);
}

TEST_F(Fenster, CancelledOpenShowsFileDoesNotExistAndChangesNothing) {
  form->Button13.Click();  // no answer queued: cancelled
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].sText, message17);
  EXPECT_EQ(dialogs.aMessages[0].iType, TMsgDlgType::mtError);
  EXPECT_EQ(form->Memo1.Text(), "Keine Datei geladen");
  EXPECT_EQ(form->Memo2.Text(), "Keine Datei geladen");
  EXPECT_EQ(form->Filename, "");
  EXPECT_EQ(form->Label45.Caption(), "Daieiname");
}

TEST_F(Fenster, OpeningAMissingFileKeepsTheTextsButTakesTheName) {
  dialogs.ChooseOpen(Pfad("neu.plt"));
  form->ButtonladeProgramm.Click();
  EXPECT_EQ(form->Filename, Pfad("neu.plt"));
  EXPECT_EQ(form->Memo2.Text(), "Keine Datei geladen");
}

TEST_F(Fenster, SaveAsksFirstAndLeavesTheJobAsItWas) {
  SchreibeDatei("teil.plt", csJob);
  dialogs.ChooseOpen(Pfad("teil.plt"));
  form->Button13.Click();
  form->Memo2.Add("PU0,0;");
  dialogs.Answer(TModalResult::mrNo);
  form->Button8.Click();
  EXPECT_EQ(dialogs.LastText(), Message23);
  EXPECT_EQ(LeseDatei("teil.plt"), csJob);
  dialogs.Answer(TModalResult::mrYes);
  form->Button8.Click();
  EXPECT_EQ(LeseDatei("teil.plt"), std::string(csJob) + "PU0,0;\r\n");
  EXPECT_EQ(form->Memo1.LineCount(), 3);  // the job still holds the old lines
}

TEST_F(Fenster, SaveWithoutAFileNameReportsTheFailure) {
  dialogs.Answer(TModalResult::mrYes);
  form->Button8.Click();
  ASSERT_EQ(dialogs.aMessages.size(), 2u);
  EXPECT_EQ(dialogs.aMessages[1].iType, TMsgDlgType::mtError);
}

TEST_F(Fenster, SaveAsRefusesAnExistingFileAndWritesANewOne) {
  SchreibeDatei("alt.plt", "ALT\r\n");
  form->Memo2.SetLines({"PD1,1;"});
  dialogs.ChooseSave(Pfad("alt.plt"));
  form->Button5.Click();
  EXPECT_EQ(dialogs.LastText(), Message21);
  EXPECT_EQ(LeseDatei("alt.plt"), "ALT\r\n");
  ASSERT_EQ(dialogs.aSaveRequests.size(), 1u);
  EXPECT_EQ(dialogs.aSaveRequests[0].sFilter, "HPGL Dateien|*.plt");
  EXPECT_EQ(dialogs.aSaveRequests[0].sFileName, "*.plt");
  dialogs.ChooseSave(Pfad("neu"));
  form->Button5.Click();
  EXPECT_EQ(LeseDatei("neu.plt"), "PD1,1;\r\n");  // the default extension
  EXPECT_EQ(form->Filename, "");                   // the job file stays
}

TEST_F(Fenster, SendToProgramMakesTheJobEqualToTheEditorAndShowsTheMainTab) {
  SchreibeDatei("teil.plt", csJob);
  dialogs.ChooseOpen(Pfad("teil.plt"));
  form->Button13.Click();
  form->PageControl1.SetActivePage(&form->Editor);
  form->Memo2.Add("PU0,0;");
  dialogs.Answer(TModalResult::mrNo);
  form->Button7.Click();
  EXPECT_EQ(form->Memo1.LineCount(), 3);
  dialogs.Answer(TModalResult::mrYes);
  form->Button7.Click();
  EXPECT_EQ(dialogs.LastText(), Message22);
  EXPECT_EQ(form->Memo1.Text(), form->Memo2.Text());
  EXPECT_EQ(LeseDatei("teil.plt"), std::string(csJob) + "PU0,0;\r\n");
  EXPECT_EQ(form->PageControl1.ActivePageIndex(), 0);
}

TEST_F(Fenster, FileOpenedAsWindows1252IsSavedAsWindows1252) {
  SchreibeDatei("alt.plt", "; Gr\xFC\xDF" "e\r\nPU0,0;\r\n");
  dialogs.ChooseOpen(Pfad("alt.plt"), TTextEncoding::Windows1252);
  form->Button13.Click();
  EXPECT_EQ(form->Memo2.Line(0), "; Gr\xC3\xBC\xC3\x9F" "e");
  dialogs.Answer(TModalResult::mrYes);
  form->Button8.Click();
  EXPECT_EQ(LeseDatei("alt.plt"), "; Gr\xFC\xDF" "e\r\nPU0,0;\r\n");
}

TEST_F(Fenster, EditButtonsCopyCutDeleteAndPaste) {
  form->Memo2.SetText("ABCDEF");
  form->Memo2.SelectRange(1, 2);
  form->Button12.Click();  // "Kopieren"
  EXPECT_EQ(clipboard.sText, "BC");
  EXPECT_EQ(form->Memo2.Text(), "ABCDEF");
  form->Button11.Click();  // "Ausschneiden"
  EXPECT_EQ(form->Memo2.Text(), "ADEF");
  form->Memo2.SelectRange(0, 1);
  form->Button10.Click();  // "Löchen"
  EXPECT_EQ(form->Memo2.Text(), "DEF");
  EXPECT_EQ(clipboard.sText, "BC");
  form->Memo2.SelectRange(3, 0);
  form->Button9.Click();  // "Einfügen"
  EXPECT_EQ(form->Memo2.Text(), "DEFBC");
}

TEST_F(Fenster, EditorEmulationWaitGivesTheTimerInterval) {
  form->Memo1.SetLines({"PU0,0;", "PD40,0;"});
  struct Fall {
    const char* s;
    uint32_t lw;
  };
  for (Fall f : {Fall{"", 1}, Fall{"250", 251}, Fall{"0", 1}, Fall{"999", 1000}}) {
    form->MyMachine->iEmul = cNoEmul;
    form->EnableDisableOutput(nullptr);
    form->Edit24.SetText(f.s);
    form->ButtonEmul3.Click();
    EXPECT_EQ(form->Timer1.Interval(), f.lw) << f.s;
    EXPECT_EQ(form->MyMachine->iEmul, cMachEmulS3);
  }
}

// A file from another program is offered for conversion: Yes shows the
// converted text in the editor and the job, No loads it as it is; the file on
// disk is left alone either way, and a file the reader reads right is not asked about.
TEST_F(Fenster, OpenOffersToConvertFilesFromOtherPrograms) {
  const std::string sFremd = "IN;SP1;PU0,0;PD400,0,400,400;PU;\r\n";
  // Big enough that the converter hands back the text behind it while it
  // runs: No must load the file's own text all the same.
  std::string sGross;
  for (int i = 0; sGross.size() < ciGelesenSchritt + 100000; ++i)
    sGross += "PU" + std::to_string(i % 4000) + ",0;PD" + std::to_string(i % 4000 + 40) + ",25;\r\n";
  struct TFall {
    const char* sName;
    std::string sInhalt;
    std::vector<TModalResult> aAntworten;
    size_t iFragen;
    std::string sMemo;
  };
  const TFall aFaelle[] = {
      {"yes", sFremd, {TModalResult::mrYes}, 1, "PU;\r\nPU0,0;\r\nPD400,0;\r\nPD400,400;\r\nPU;"},
      {"no", sFremd, {TModalResult::mrNo}, 1, "IN;SP1;PU0,0;PD400,0,400,400;PU;"},
      {"as read", csJob, {}, 0, "PU0,0;\r\nPD400,0;\r\nPD400,400;"},
      {"big, no", sGross, {TModalResult::mrNo}, 1, sGross.substr(0, sGross.size() - 2)},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sName);
    dialogs.Clear();
    SchreibeDatei("fremd.plt", f.sInhalt);
    for (TModalResult r : f.aAntworten) dialogs.Answer(r);
    dialogs.ChooseOpen(Pfad("fremd.plt"));
    form->ButtonladeProgramm.Click();
    ASSERT_EQ(dialogs.aMessages.size(), f.iFragen);
    if (f.iFragen) {
      EXPECT_EQ(dialogs.aMessages[0].sText, Message35);
      EXPECT_EQ(dialogs.aMessages[0].iButtons, TMsgDlgButtons::mbYesNo);
    }
    EXPECT_TRUE(form->Memo2.Text() == f.sMemo) << form->Memo2.Text().substr(0, 300);
    EXPECT_TRUE(form->Memo1.Text() == form->Memo2.Text());
    std::ifstream in(Pfad("fremd.plt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), f.sInhalt);
  }
}

// While a job loads the window handles its events, but the form takes no
// input: a click on Open or a key in the middle of the load (here while the
// import question is open) does nothing, and everything works again after.
TEST_F(Fenster, NoInputIsTakenWhileAJobLoads) {
  SchreibeDatei("fremd.plt", "IN;SP1;PU0,0;PD400,0,400,400;PU;\r\n");
  bool boGesperrt = false;
  int iGezeigt = 0;
  dialogs.OnShow = [&](const TRecordedMessage&) {
    dialogs.Answer(TModalResult::mrYes);
    if (iGezeigt++ > 0) return;  // a nested load's question (only without the lock)
    boGesperrt = form->boKeineEingabe;
    dialogs.ChooseOpen(Pfad("fremd.plt"));
    form->ButtonladeProgramm.UserClick();
    Word k = VK_RIGHT;
    EXPECT_EQ(form->UserKeyDown(k, 0), 0);
    form->UserKeyUp(k, 0);
    form->Memo2.UserSetText("geaendert");
  };
  dialogs.ChooseOpen(Pfad("fremd.plt"));
  form->ButtonladeProgramm.Click();
  EXPECT_TRUE(boGesperrt);
  EXPECT_FALSE(form->boKeineEingabe);
  EXPECT_EQ(dialogs.aOpenRequests.size(), 1u);  // the click during the load opened nothing
  EXPECT_EQ(form->Memo2.Text(), "PU;\r\nPU0,0;\r\nPD400,0;\r\nPD400,400;\r\nPU;");
  EXPECT_EQ(form->MyMachine->iFahrzustand(), cKeineFahrt);
  dialogs.OnShow = nullptr;
  dialogs.aOpenResults.clear();
  dialogs.ChooseOpen(Pfad("fremd.plt"));
  dialogs.Answer(TModalResult::mrNo);
  form->ButtonladeProgramm.UserClick();
  EXPECT_EQ(dialogs.aOpenRequests.size(), 2u);
}

// A file opened and saved unchanged is the same file: a last empty line stays a
// line (so a two-line job can be started), undefined code page bytes stay those
// bytes, a UTF-16 file stays UTF-16.
TEST_F(Fenster, OpenedAndSavedFileKeepsItsBytes) {
  struct TFall {
    const char* sWas;
    std::string sInhalt;
    TTextEncoding iGewaehlt;
    int iZeilen;
  };
  const TFall aFaelle[] = {
      {"trailing empty line", "PU0,0\r\n\r\n", TTextEncoding::Utf8, 2},
      {"undefined code page bytes", "; \x81\x8D\x8F\x90\x9D\r\nPU0,0;\r\n", TTextEncoding::Windows1252, 2},
      {"UTF-16", std::string("\xFF\xFEP\0U\0;\0\r\0\n\0\xE4\0\r\0\n\0", 18), TTextEncoding::Utf8, 2},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sWas);
    SchreibeDatei("teil.plt", f.sInhalt);
    dialogs.ChooseOpen(Pfad("teil.plt"), f.iGewaehlt);
    form->Button13.Click();
    EXPECT_EQ(form->Memo1.LineCount(), f.iZeilen);
    EXPECT_EQ(form->Memo2.LineCount(), f.iZeilen);
    dialogs.Answer(TModalResult::mrYes);
    form->Button8.Click();
    EXPECT_EQ(LeseDatei("teil.plt"), f.sInhalt);
    dialogs.Answer(TModalResult::mrYes);
    form->Button7.Click();  // "Datei an Programm senden": written and read back the same way
    EXPECT_EQ(LeseDatei("teil.plt"), f.sInhalt);
    EXPECT_EQ(form->Memo1.Text(), form->Memo2.Text());
  }
}

// A file that cannot be read or written is named in the language in use, and the
// texts stay as they were.
TEST_F(Fenster, FileErrorsAreShownInTheLanguageInUse) {
  SchreibeDatei("kaputt.plt", std::string("\xFF\xFEP\0U", 5));
  std::filesystem::create_directory(dir / "ordner.plt");
  struct TFall {
    tLanguage iSprache;
    const char* sUtf16;
    const char* sSchreiben;
  };
  const TFall aFaelle[] = {
      {cDeutsch, "Die Datei beginnt als UTF-16-Text",
       "Die Datei kann nicht geschrieben werden: "},
      {cEnglisch, "The file starts as UTF-16 text", "The file cannot be written: "},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.iSprache);
    SetzeMeldungen(f.iSprache);
    form->Memo2.SetText("EDITOR");
    form->Memo1.SetText("JOB");
    dialogs.Clear();
    dialogs.ChooseOpen(Pfad("kaputt.plt"));
    form->Button13.Click();
    ASSERT_EQ(dialogs.aMessages.size(), 1u);
    EXPECT_TRUE(dialogs.aMessages[0].sText.starts_with(f.sUtf16)) << dialogs.aMessages[0].sText;
    EXPECT_TRUE(dialogs.aMessages[0].sText.ends_with(Pfad("kaputt.plt")));
    EXPECT_EQ(dialogs.aMessages[0].iType, TMsgDlgType::mtError);
    EXPECT_EQ(form->Memo2.Text(), "EDITOR");
    EXPECT_EQ(form->Memo1.Text(), "JOB");

    form->Filename = Pfad("ordner.plt");  // a directory: neither written nor read
    dialogs.Clear();
    dialogs.Answer(TModalResult::mrYes);
    form->Button8.Click();
    ASSERT_EQ(dialogs.aMessages.size(), 2u);
    EXPECT_EQ(dialogs.aMessages[1].sText, f.sSchreiben + Pfad("ordner.plt"));
    EXPECT_EQ(dialogs.aMessages[1].iType, TMsgDlgType::mtError);
  }
  SetzeMeldungen(cDeutsch);
}

// A job file the operator write-protected is not replaced on "Datei speichern";
// the message says why and names it.
TEST_F(Fenster, WriteProtectedJobFileIsNotReplaced) {
  SchreibeDatei("teil.plt", csJob);
  dialogs.ChooseOpen(Pfad("teil.plt"));
  form->Button13.Click();
  form->Memo2.Add("PU0,0;");
  ::chmod(Pfad("teil.plt").c_str(), 0444);
  ::chmod(dir.c_str(), 0777);
  dialogs.Clear();
  const int i = iAlsNobody([&] {
    dialogs.Answer(TModalResult::mrYes);
    form->Button8.Click();
    return dialogs.aMessages.size() == 2 && dialogs.aMessages[1].sText == Message74 + Pfad("teil.plt") ? 0 : 1;
  });
  if (i == ciNichtMoeglich) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(i, 0);
  EXPECT_EQ(LeseDatei("teil.plt"), csJob);
}

// The question tells, in the language chosen, what the converted job will not
// cut and what becomes of slots, before the operator answers.
TEST_F(Fenster, ConversionQuestionTellsWhatIsNotCut) {
  struct TFall {
    tLanguage iSprache;
    const char* sDatei;
    std::string sInhalt;
    std::vector<std::string> asTeile;
  };
  const std::string sHpgl = "IN;PA0,0;LBab\x03LBcd\x03PM0;PD;PA10,0,10,10;PM2;FP;RA50,50;RO90;RO0;\r\n";
  const std::string sBohr = "M48\r\nMETRIC\r\nT1C0.8\r\n%\r\nT1\r\nX10.0Y5.0G85X12.4Y5.0\r\nM30\r\n";
  const TFall aFaelle[] = {
      {cDeutsch, "fremd.plt", sHpgl,
       {"Nicht gefräst wird:", "2 Beschriftungen (LB)", "1 Füllungen (FP)", "1 gefüllte Rechtecke oder Keile",
        "unbekannte Befehle: RO \u00d72"}},
      {cEnglisch, "fremd.plt", sHpgl,
       {"Not cut:", "2 labels (LB)", "1 fills (FP)", "1 filled rectangles or wedges", "unknown commands: RO \u00d72"}},
      {cDeutsch, "fremd.drl", sBohr, {"1 Langlöcher werden als 13 Bohrungen gebohrt."}},
      {cEnglisch, "fremd.drl", sBohr, {"1 slots are drilled as 13 holes."}},
  };
  for (const TFall& f : aFaelle) {
    SCOPED_TRACE(f.sInhalt.substr(0, 8) + (f.iSprache == cEnglisch ? " en" : " de"));
    SetzeMeldungen(f.iSprache);
    dialogs.Clear();
    SchreibeDatei(f.sDatei, f.sInhalt);
    dialogs.Answer(TModalResult::mrYes);
    dialogs.ChooseOpen(Pfad(f.sDatei));
    form->ButtonladeProgramm.Click();
    ASSERT_EQ(dialogs.aMessages.size(), 1u);
    for (const std::string& s : f.asTeile) EXPECT_NE(dialogs.aMessages[0].sText.find(s), std::string::npos) << s;
  }
  SetzeMeldungen(cDeutsch);
}

// A file whose converted numbers would not fit a program line is not loaded:
// the message names the line, the texts stay as they were, nothing is asked.
TEST_F(Fenster, FileWithNumbersBeyondTheLineFormIsRefused) {
  form->Memo2.SetLines({"PU0,0;", "PD40,0;"});
  form->Memo1.SetLines({"PU0,0;", "PD40,0;"});
  SchreibeDatei("gross.plt", "IN;PA0,0;\r\nPD10,10;\r\nPA1e300,1e300;\r\n");
  dialogs.Clear();
  dialogs.ChooseOpen(Pfad("gross.plt"));
  form->ButtonladeProgramm.Click();
  ASSERT_EQ(dialogs.aMessages.size(), 1u);
  EXPECT_EQ(dialogs.aMessages[0].iType, TMsgDlgType::mtError);
  EXPECT_NE(dialogs.aMessages[0].sText.find("Zeile 3 "), std::string::npos) << dialogs.aMessages[0].sText;
  EXPECT_EQ(form->Memo2.Text(), "PU0,0;\r\nPD40,0;");
  EXPECT_EQ(form->Memo1.Text(), "PU0,0;\r\nPD40,0;");
}
