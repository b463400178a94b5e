/*
 * Answers the program's requests for dialogs, clipboard, locale and cursor with Qt calls. Message
 * and file dialogs first set the language of Qt's own texts, then build a dialog on the stack, run
 * it modally and turn the outcome into the program's types; opening and saving share one routine.
 * Strings are UTF-8 outside and QString inside, converted at the border.
 */
#include "qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "machine/messages.h"

namespace {

// The length is passed along, so a zero byte inside the text does not end it.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::Icon IconOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(TMsgDlgButtons b) {
  switch (b) {
    case TMsgDlgButtons::mbOK: return QMessageBox::Ok;
    case TMsgDlgButtons::mbOKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgDlgButtons::mbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::mbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// Anything but OK, Yes or No counts as cancel, also a box closed without a button.
TModalResult ResultOf(QAbstractButton* pClicked, const QMessageBox& box) {
  if (!pClicked) return TModalResult::mrCancel;
  switch (box.standardButton(pClicked)) {
    case QMessageBox::Ok: return TModalResult::mrOk;
    case QMessageBox::Yes: return TModalResult::mrYes;
    case QMessageBox::No: return TModalResult::mrNo;
    default: return TModalResult::mrCancel;
  }
}

}  // namespace

bool boQtSpracheGesetzt(tLanguage iSprache) {
  // Qt's own texts (Yes, No, Cancel, the file dialog) come from its German
  // catalogue while the program speaks German, and stay English otherwise.
  static QTranslator* pDeutsch = nullptr;
  // Loading is tried once, at the first call; the outcome is kept, so a missing catalogue is not
  // looked for again.
  static bool boGeladen = false;
  if (!pDeutsch) {
    pDeutsch = new QTranslator(QCoreApplication::instance());
    boGeladen = pDeutsch->load(QLocale(QLocale::German), "qtbase", "_",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  }
  if (!boGeladen) return iSprache != cDeutsch;
  if (iSprache == cDeutsch) QCoreApplication::installTranslator(pDeutsch);
  else QCoreApplication::removeTranslator(pDeutsch);
  return true;
}

TModalResult QtDialogs::MessageDlg(const std::string& sText, TMsgDlgType iType, TMsgDlgButtons iButtons) {
  // Before the box is built, since its standard buttons take their texts while it is constructed.
  boQtSpracheGesetzt(iMeldungsSprache());
  // The type's number is the index into asTitle, so the order of the titles must follow that of
  // TMsgDlgType.
  QMessageBox box(IconOf(iType), Q(asTitle[static_cast<int>(iType)]), Q(sText), ButtonsOf(iButtons), pParent_);
  box.setObjectName("vellomatMessage");
  // Closed without a button (no escape button exists): clickedButton() is null.
  box.exec();
  return ResultOf(box.clickedButton(), box);
}

QStringList QtNameFilters(const std::string& sFilter) {
  QStringList aParts = Q(sFilter).split('|');
  QStringList a;
  // Parts are taken in pairs of text and patterns: "Text|*.txt;*.log" gives "Text (*.txt *.log)".
  // A last part without a partner is dropped; an empty filter has no pair at all and ends in the
  // catch-all below.
  for (qsizetype i = 0; i + 1 < aParts.size(); i += 2) {
    QString sPatterns = aParts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    a << QStringLiteral("%1 (%2)").arg(aParts[i].trimmed(), sPatterns);
  }
  if (a.isEmpty()) a << QStringLiteral("* (*)");
  return a;
}

TFileDialogResult QtDialogs::FileDialog(const TFileDialogRequest& r, bool boSave) {
  boQtSpracheGesetzt(iMeldungsSprache());
  QFileDialog dlg(pParent_, Q(r.sTitle), Q(r.sInitialDir));
  dlg.setObjectName(boSave ? "vellomatSaveDialog" : "vellomatOpenDialog");
  // Our own dialog, so that it can carry the encoding choice.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(boSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(boSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The program itself refuses an existing name on "save as".
  if (boSave) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList aFilters = QtNameFilters(r.sFilter);
  dlg.setNameFilters(aFilters);
  // The program counts filters from 1, the list from 0. An index out of range leaves the dialog's
  // own choice.
  if (r.iFilterIndex >= 1 && r.iFilterIndex <= aFilters.size()) dlg.selectNameFilter(aFilters[r.iFilterIndex - 1]);
  if (!r.sDefaultExt.empty()) dlg.setDefaultSuffix(Q(r.sDefaultExt));
  if (!r.sFileName.empty()) dlg.selectFile(Q(r.sFileName));

  auto* pEncoding = new QComboBox(&dlg);
  pEncoding->setObjectName("encoding");
  pEncoding->addItem("UTF-8");
  pEncoding->addItem("Windows-1252 (ANSI)");
  // The position in the box stands for the encoding, 0 for UTF-8 and 1 for Windows-1252, and is
  // read back that way after exec(); the entries must keep this order.
  pEncoding->setCurrentIndex(r.iEncoding == TTextEncoding::Windows1252 ? 1 : 0);
  // The extra row goes below the existing ones. The cast gives null if the dialog's layout is not
  // a grid, and then no row is added.
  if (auto* pGrid = qobject_cast<QGridLayout*>(dlg.layout())) {
    int iRow = pGrid->rowCount();
    pGrid->addWidget(new QLabel(Q(sEncodingLabel), &dlg), iRow, 0);
    pGrid->addWidget(pEncoding, iRow, 1);
  }

  TFileDialogResult res;
  // Set beforehand, so that a cancelled dialog hands back the encoding and filter it was asked
  // with.
  res.iEncoding = r.iEncoding;
  res.iFilterIndex = r.iFilterIndex;
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return res;
  res.boOk = true;
  res.sFileName = dlg.selectedFiles().first().toStdString();
  res.iEncoding = pEncoding->currentIndex() == 1 ? TTextEncoding::Windows1252 : TTextEncoding::Utf8;
  // Back to counting from 1: the second filter is found at 1 and gives 2. One that is not in the
  // list gives -1 + 1 = 0.
  res.iFilterIndex = static_cast<int>(aFilters.indexOf(dlg.selectedNameFilter())) + 1;
  return res;
}

TFileDialogResult QtDialogs::OpenDialog(const TFileDialogRequest& r) { return FileDialog(r, false); }
TFileDialogResult QtDialogs::SaveDialog(const TFileDialogRequest& r) { return FileDialog(r, true); }

std::string QtClipboard::GetText() { return QGuiApplication::clipboard()->text().toStdString(); }

void QtClipboard::SetText(const std::string& s) {
  QString t = Q(s);
  t.replace("\r\n", "\n");
  QGuiApplication::clipboard()->setText(t);
}

QtSystem::~QtSystem() {
  // Takes back a wait cursor still set, as the override belongs to the application and would
  // outlive this object.
  if (boWait_) QApplication::restoreOverrideCursor();
}

char QtSystem::DecimalSeparator() {
  QString s = QLocale().decimalPoint();
  // The result is a single char, so a separator that is longer or not ASCII is replaced by the
  // comma.
  if (s.size() == 1 && s[0].unicode() < 128) return static_cast<char>(s[0].unicode());
  return ',';
}

void QtSystem::SetWaitCursor(bool boWait) {
  // Qt stacks override cursors. Acting only on a change keeps one entry at most, so a single false
  // ends the waiting after any number of trues.
  if (boWait == boWait_) return;
  boWait_ = boWait;
  if (boWait) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// User input is handled too, so event handlers may run, and call back into the program, before
// this returns.
void QtSystem::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
