// Dialog service: modal message boxes and the text-file dialogs. The window
// backend shows real dialogs; tests use ScriptedDialogs (scripted_dialogs.h).
#pragma once
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel };
// mrCancel is also what closing a dialog without a button gives.
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

// Text encodings offered by the file dialogs. The two UTF-16 byte orders are not
// offered: a file is read as UTF-16 when it starts with its byte-order mark, and
// is then written back the same way.
enum class TTextEncoding { Utf8, Windows1252, Utf16Le, Utf16Be };

struct TFileDialogRequest {
  std::string sTitle;
  std::string sFilter;       // "HPGL (*.plt)|*.plt|Alle (*.*)|*.*", pairs split by '|'
  int iFilterIndex = 1;      // 1-based, as the dialogs count
  std::string sFileName;     // initial name
  std::string sInitialDir;
  std::string sDefaultExt;   // added to a name typed without extension, e.g. "plt"
  TTextEncoding iEncoding = TTextEncoding::Utf8;
};

struct TFileDialogResult {
  bool boOk = false;
  std::string sFileName;
  TTextEncoding iEncoding = TTextEncoding::Utf8;
  int iFilterIndex = 1;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // Modal box; runs a nested event loop in the window backend, so timer events
  // keep coming while it is open.
  virtual TModalResult MessageDlg(const std::string& sText, TMsgDlgType iType, TMsgDlgButtons iButtons) = 0;
  virtual TFileDialogResult OpenDialog(const TFileDialogRequest& r) = 0;
  virtual TFileDialogResult SaveDialog(const TFileDialogRequest& r) = 0;
};
