// The view of the two job memos: draws only the visible lines straight from
// the model's text, so a job of a million lines costs no second copy and
// shows at once. Editing, selection, scrolling and the clipboard go through
// the memo's user API, like every other widget of the window.
#pragma once
#include <QAbstractScrollArea>

#include "platform/controls.h"

class QtClipboard;

class MemoView : public QAbstractScrollArea {
 public:
  MemoView(TMemo& m, QWidget* pParent);
  ~MemoView() override;
  // Takes over the mirror of the memo from the binder's widget (hidden).
  void Adopt(QWidget* pBinderWidget);
  // Offset in the model's text of a point of the viewport.
  size_t OffsetAt(QPoint p) const;
  int FirstVisibleLine() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ModelChanged(TChange ch);
  void UpdateScrollBars();
  void ShowCursor();
  int LineHeight() const;
  int VisibleLines() const;
  // Cursor movement; boExtend keeps the anchor (Shift held).
  void MoveTo(size_t iOffset, bool boExtend);
  size_t Cursor() const;
  size_t Step(size_t iOffset, int iDir) const;  // one character left or right
  size_t LineCol(int iLine, int iCol) const;     // offset of a column in a line
  void Replace(std::string_view s);

  TMemo& m_;
  size_t iAnker_ = 0;
  bool boCursorAmAnfang_ = false;  // the cursor is at the selection's start
  int iBreitesteZeile_ = 0;
  std::unique_ptr<QtClipboard> pClipboard_;
};
