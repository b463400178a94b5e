// Keeps a memo and its QPlainTextEdit in step without copying the whole text on
// every keystroke: a user edit replaces only the lines it touched in the model,
// and the model's text changes reach the widget once per event-loop turn (a load
// of many lines costs one copy). Offsets: the model counts UTF-8 bytes with
// two-character line breaks, the widget UTF-16 units with one-character breaks;
// both sides have the same lines, so positions are mapped line by line.
#pragma once
#include <QObject>

#include "platform/controls.h"

class QPlainTextEdit;

class MemoSync : public QObject {
  Q_OBJECT

 public:
  // Owned by the widget; iSyncing is the binder's "copying into the widget" mark.
  MemoSync(TMemo& m, QPlainTextEdit* w, int& iSyncing);
  void ModelChanged(TChange ch);

  // Position mapping (both sides must show the same text).
  int DocPos(size_t iOffset) const;
  size_t ModelOffset(int iPos) const;

 private:
  void QueueFlush();
  void FlushText();
  void SelectionToWidget();
  void ContentsChange(int iPos, int iRemoved, int iAdded);
  void SelectionFromWidget();

  TMemo& m_;
  QPlainTextEdit* w_;
  int& iSyncing_;
  bool boDirty_ = false;        // the model's text is not in the widget yet
  bool boFlushQueued_ = false;
  int iFromWidget_ = 0;         // a widget edit is being handed to the model
  int iTextEvents_ = 0;         // text changes the model reported meanwhile
};
