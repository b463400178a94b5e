// "Start here": the job from the memo line of the caret, after a question.
#include "console/form.h"
#include "machine/messages.h"
#include "platform/edition.h"

void TForm1::ButtonStartHierClick(TObject*) {
  if (Edition() == TEdition::Frueher) return;
  const int n = Memo1.LineOfOffset(Memo1.SelStart());
  if (n < 0 || n >= Memo1.LineCount()) return;
  const std::string s =
      Message101 + std::to_string(n + 1) + ": " + std::string(Memo1.Line(n)) + "\r\n\r\n" + Message102;
  if (services_.dialogs->MessageDlg(s, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo) != TModalResult::mrYes)
    return;
  StarteJob(&ButtonStart, n);
}
