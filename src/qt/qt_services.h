// The services on Qt: message boxes and file dialogs, the clipboard, the
// locale's decimal separator and the wait cursor.
#pragma once
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "machine/messages.h"
#include "platform/dialogs.h"
#include "platform/services.h"

class QWidget;

class QtDialogs : public IDialogs {
 public:
  explicit QtDialogs(QWidget* pParent = nullptr) : pParent_(pParent) {}
  void SetParent(QWidget* p) { pParent_ = p; }

  // Window titles of the four kinds: warning, error, information, confirmation.
  std::string asTitle[4] = {"Warnung", "Fehler", "Information", "Bestätigung"};
  // Label and choices of the encoding box of the file dialogs.
  std::string sEncodingLabel = "Kodierung:";

  // Modal: exec() runs a nested event loop, so timers keep firing while the
  // box is open. Closing the box without a button gives mrCancel.
  TModalResult MessageDlg(const std::string& sText, TMsgDlgType iType, TMsgDlgButtons iButtons) override;
  TFileDialogResult OpenDialog(const TFileDialogRequest& r) override;
  TFileDialogResult SaveDialog(const TFileDialogRequest& r) override;

 private:
  TFileDialogResult FileDialog(const TFileDialogRequest& r, bool boSave);
  QWidget* pParent_;
};

// Qt's own dialog texts in the program's language: its German catalogue
// (package qt6-translations-l10n) installed for German, removed for English.
// False when German is asked for and the catalogue is not there.
bool boQtSpracheGesetzt(tLanguage iSprache);

// "Text|*.txt|Alle|*.*" to Qt name filters "Text (*.txt)", "Alle (*.*)";
// patterns separated by ';' become space-separated.
QStringList QtNameFilters(const std::string& sFilter);

class QtClipboard : public IClipboard {
 public:
  std::string GetText() override;
  // Line breaks become "\n", as other programs on this system expect.
  void SetText(const std::string& s) override;
};

class QtSystem : public ISystem {
 public:
  ~QtSystem() override;
  char DecimalSeparator() override;
  void SetWaitCursor(bool boWait) override;
  void ProcessEvents() override;

 private:
  bool boWait_ = false;
};
