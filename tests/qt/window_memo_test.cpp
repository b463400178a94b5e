// The job memo views: typing, selecting and the clipboard reach the memo, the
// view follows the memo's selection, and a focused job memo keeps the jog
// keys to itself.
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QAbstractScrollArea>

#include "resources/memo_view.h"
#include "window_fixture.h"

namespace {

class WindowMemo : public WindowBench {
 protected:
  MemoView* View(int i) { return static_cast<MemoView*>(window->MemoViewOf(i)); }
  void ShowEditor() {
    form->PageControl1.UserSelectPage(2);
    QApplication::processEvents();
  }
};

TEST_F(WindowMemo, TypingInTheEditorChangesTheMemoLineByLine) {
  Open();
  form->Memo2.SetText("PU0,0;\r\nPD400,0;\r\n");
  ShowEditor();
  MemoView* v = View(1);
  v->setFocus();
  // Click at the start of line 2, then type, break the line, and delete.
  const int h = v->fontMetrics().lineSpacing();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(1, h + h / 2));
  EXPECT_EQ(form->Memo2.SelStart(), form->Memo2.LineStart(1));
  QTest::keyClicks(v, "PA1,1;");
  QTest::keyClick(v, Qt::Key_Return);
  EXPECT_EQ(form->Memo2.Text(), "PU0,0;\r\nPA1,1;\r\nPD400,0;\r\n");
  QTest::keyClick(v, Qt::Key_Backspace);  // the line break goes as one
  EXPECT_EQ(form->Memo2.Text(), "PU0,0;\r\nPA1,1;PD400,0;\r\n");
  QTest::keyClick(v, Qt::Key_Delete);
  EXPECT_EQ(form->Memo2.Line(1), "PA1,1;D400,0;");
}

TEST_F(WindowMemo, ShiftArrowsSelectAndTheClipboardCopies) {
  Open();
  form->Memo2.SetText("PU0,0;\r\nPD400,0;");
  ShowEditor();
  MemoView* v = View(1);
  v->setFocus();
  QTest::keyClick(v, Qt::Key_Home);
  QTest::keyClick(v, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(form->Memo2.SelText(), "PU0,0;\r\n");
  QTest::keyClick(v, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString().substr(0, 6), "PU0,0;");
}

TEST_F(WindowMemo, TheViewFollowsTheMemosSelectionThroughALongJob) {
  Open();
  std::vector<std::string> a(20000, "PD100,100;");
  form->Memo1.SetLines(a);
  QApplication::processEvents();
  MemoView* v = View(0);
  EXPECT_EQ(v->FirstVisibleLine(), 0);
  form->Memo1.SelectRange(form->Memo1.LineStart(15000), 10);  // as the interpreter marks its line
  QApplication::processEvents();
  EXPECT_LE(v->FirstVisibleLine(), 15000);
  EXPECT_GT(v->FirstVisibleLine() + 40, 15000);
}

TEST_F(WindowMemo, AFocusedJobMemoKeepsTheJogKeys) {
  OpenConnected();
  form->Memo1.SetText("PU0,0;\r\nPD400,0;");
  MemoView* v = View(0);
  v->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->ActiveControl(), &form->Memo1);
  QTest::keyClick(v, Qt::Key_Right);
  EXPECT_FALSE(form->ButtonR.Tag() & cMaskeGedrueckt);
  Run(100);
  EXPECT_FALSE(box->boFaehrt());
}

}  // namespace
