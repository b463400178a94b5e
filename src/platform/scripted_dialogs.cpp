/*
 * Stands in for the user in dialogs: each call records its request and returns at once with an
 * answer queued beforehand. Messages and the two file dialogs draw from separate queues, oldest
 * first, so answers must be queued in the order the dialogs come up.
 */
#include "platform/scripted_dialogs.h"

TModalResult FirstButton(TMsgDlgButtons b) {
  switch (b) {
    case TMsgDlgButtons::mbOK:
    case TMsgDlgButtons::mbOKCancel:
      return TModalResult::mrOk;
    case TMsgDlgButtons::mbYesNo:
    case TMsgDlgButtons::mbYesNoCancel:
      return TModalResult::mrYes;
  }
  // Reached only by a value outside the enumerators.
  return TModalResult::mrOk;
}

namespace {
TFileDialogResult Gewaehlt(const std::string& sFile, TTextEncoding e) {
  TFileDialogResult r;
  r.boOk = true;
  r.sFileName = sFile;
  r.iEncoding = e;
  return r;
}
}  // namespace

void ScriptedDialogs::ChooseOpen(const std::string& sFile, TTextEncoding e) { aOpenResults.push_back(Gewaehlt(sFile, e)); }

void ScriptedDialogs::ChooseSave(const std::string& sFile, TTextEncoding e) { aSaveResults.push_back(Gewaehlt(sFile, e)); }

// The default answer and OnShow stay set.
void ScriptedDialogs::Clear() {
  aMessages.clear();
  aAnswers.clear();
  aOpenRequests.clear();
  aSaveRequests.clear();
  aOpenResults.clear();
  aSaveResults.clear();
}

TModalResult ScriptedDialogs::MessageDlg(const std::string& sText, TMsgDlgType iType, TMsgDlgButtons iButtons) {
  aMessages.push_back(TRecordedMessage{sText, iType, iButtons});
  // Runs before the queue is looked at, so a handler can still queue the answer to this very
  // message.
  if (OnShow) OnShow(TRecordedMessage{sText, iType, iButtons});
  if (!aAnswers.empty()) {
    TModalResult r = aAnswers.front();
    aAnswers.pop_front();
    return r;
  }
  return iDefaultAnswer ? *iDefaultAnswer : FirstButton(iButtons);
}

namespace {
TFileDialogResult Take(std::deque<TFileDialogResult>& q, const TFileDialogRequest& r) {
  TFileDialogResult res;
  // A cancelled dialog hands back the request's encoding and filter index; a queued result
  // replaces both.
  res.iEncoding = r.iEncoding;
  res.iFilterIndex = r.iFilterIndex;
  if (q.empty()) return res;  // cancelled
  res = q.front();
  q.pop_front();
  return res;
}
}  // namespace

TFileDialogResult ScriptedDialogs::OpenDialog(const TFileDialogRequest& r) {
  aOpenRequests.push_back(r);
  return Take(aOpenResults, r);
}

TFileDialogResult ScriptedDialogs::SaveDialog(const TFileDialogRequest& r) {
  aSaveRequests.push_back(r);
  return Take(aSaveResults, r);
}
