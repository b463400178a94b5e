/*
 * Exercises scripted replacements for message boxes, file dialogs and system services without
 * opening a window. The tests prepare answers or a hook, make the calls that a program would make,
 * then read back what was recorded. Queued answers are used up in order, and a fallback takes over
 * once a queue is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scripted_dialogs.h"

namespace {

TEST(ScriptedDialogs, RecordsInOrderAndAnswersFromTheScript) {
  ScriptedDialogs d;
  d.Answer(TModalResult::mrNo);
  EXPECT_EQ(d.MessageDlg("Speichern?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo), TModalResult::mrNo);
  // Script empty: the first button.
  EXPECT_EQ(d.MessageDlg("a", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOKCancel), TModalResult::mrOk);
  EXPECT_EQ(d.MessageDlg("b", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel), TModalResult::mrYes);
  // An explicit default outranks the first-button rule: mbYesNoCancel gave mrYes above and gives
  // mrCancel from here on.
  d.iDefaultAnswer = TModalResult::mrCancel;
  EXPECT_EQ(d.MessageDlg("c", TMsgDlgType::mtError, TMsgDlgButtons::mbYesNoCancel), TModalResult::mrCancel);
  // Fatal on a mismatch, because the indexing below needs all four entries.
  ASSERT_EQ(d.aMessages.size(), 4u);
  EXPECT_EQ(d.aMessages[0].sText, "Speichern?");
  EXPECT_EQ(d.aMessages[0].iButtons, TMsgDlgButtons::mbYesNo);
  EXPECT_EQ(d.aMessages[2].iType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(d.LastText(), "c");
}

TEST(ScriptedDialogs, ShowHookRunsWhileTheBoxIsOpen) {
  ScriptedDialogs d;
  int iTimerEvents = 0;
  d.OnShow = [&](const TRecordedMessage& m) {
    EXPECT_EQ(m.sText, "x");
    ++iTimerEvents;
  };
  d.MessageDlg("x", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK);
  EXPECT_EQ(iTimerEvents, 1);
}

TEST(ScriptedDialogs, FileDialogsAnswerFromQueuesElseCancel) {
  ScriptedDialogs d;
  TFileDialogRequest r;
  r.sFilter = "HPGL Dateien|*.plt";
  d.ChooseOpen("/tmp/a.plt", TTextEncoding::Windows1252);
  TFileDialogResult a = d.OpenDialog(r);
  EXPECT_TRUE(a.boOk);
  EXPECT_EQ(a.sFileName, "/tmp/a.plt");
  EXPECT_EQ(a.iEncoding, TTextEncoding::Windows1252);
  // The one queued answer is spent, so this call reports a cancel. Its request is still recorded,
  // which makes two entries.
  EXPECT_FALSE(d.OpenDialog(r).boOk);
  EXPECT_FALSE(d.SaveDialog(r).boOk);
  ASSERT_EQ(d.aOpenRequests.size(), 2u);
  EXPECT_EQ(d.aSaveRequests[0].sFilter, "HPGL Dateien|*.plt");
}

TEST(FixedSystem, SeparatorAndWaitCursor) {
  FixedSystem s('.');
  EXPECT_EQ(s.DecimalSeparator(), '.');
  s.SetWaitCursor(true);
  s.SetWaitCursor(false);
  EXPECT_EQ(s.aWaitCursorCalls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(s.boWaitCursor);
}

}  // namespace
