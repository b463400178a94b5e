// Test implementations of the services: a dialog responder that records every
// message and answers from a script, a clipboard in memory, and fixed system
// facts.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/services.h"

struct TRecordedMessage {
  std::string sText;
  TMsgDlgType iType;
  TMsgDlgButtons iButtons;
};

class ScriptedDialogs : public IDialogs {
 public:
  // Every message box shown, in order.
  std::vector<TRecordedMessage> aMessages;
  // Answers for the next message boxes, used front first.
  std::deque<TModalResult> aAnswers;
  // Answer when the script is empty; unset: the box's first button (OK or Yes).
  std::optional<TModalResult> iDefaultAnswer;
  // Called while a box is "open", before it is answered: a test can run timer
  // events here, as the nested event loop of a real box would.
  std::function<void(const TRecordedMessage&)> OnShow;

  // File dialogs: requests recorded, results from the queues; an empty queue
  // answers "cancelled".
  std::vector<TFileDialogRequest> aOpenRequests;
  std::vector<TFileDialogRequest> aSaveRequests;
  std::deque<TFileDialogResult> aOpenResults;
  std::deque<TFileDialogResult> aSaveResults;

  void Answer(TModalResult r) { aAnswers.push_back(r); }
  void ChooseOpen(const std::string& sFile, TTextEncoding e = TTextEncoding::Utf8);
  void ChooseSave(const std::string& sFile, TTextEncoding e = TTextEncoding::Utf8);
  // The text of the last message, empty when none was shown.
  std::string LastText() const { return aMessages.empty() ? std::string() : aMessages.back().sText; }
  void Clear();

  TModalResult MessageDlg(const std::string& sText, TMsgDlgType iType, TMsgDlgButtons iButtons) override;
  TFileDialogResult OpenDialog(const TFileDialogRequest& r) override;
  TFileDialogResult SaveDialog(const TFileDialogRequest& r) override;
};

// The first button of a box: what pressing Enter chooses.
TModalResult FirstButton(TMsgDlgButtons b);

class MemoryClipboard : public IClipboard {
 public:
  std::string sText;
  std::string GetText() override { return sText; }
  void SetText(const std::string& s) override { sText = s; }
};

class FixedSystem : public ISystem {
 public:
  explicit FixedSystem(char cSeparator = ',') : cDecimalSeparator(cSeparator) {}
  char cDecimalSeparator;
  // Every call of SetWaitCursor, in order; boWaitCursor is the present state.
  std::vector<bool> aWaitCursorCalls;
  bool boWaitCursor = false;

  char DecimalSeparator() override { return cDecimalSeparator; }
  void SetWaitCursor(bool b) override {
    aWaitCursorCalls.push_back(b);
    boWaitCursor = b;
  }
};
