// The Qt mirror of the control model, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "qt/binder.h"
#include "typing_cases.h"
#include "qt/memo_sync.h"
#include "qt/qt_keys.h"
#include "machine/messages.h"
#include "qt/qt_services.h"

namespace {

// One application for the whole test program, before any widget.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt picks its platform plugin while the QApplication is constructed, so the variable has to
    // be set before that. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication holds a reference to argc and uses argv for as long as it lives, so both must
    // outlast this function. Static storage ensures that, and the null pointer ends the array as
    // in main.
    static int argc = 1;
    static char sName[] = "test_qt";
    static char* argv[] = {sName, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QApplication* app_ = nullptr;
};
// Registration happens during static initialization, but GoogleTest calls SetUp only once the
// tests are run, so no QApplication is constructed before main. GoogleTest takes ownership of the
// environment object; the pointer here only gives the registration a place to run.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A small demo form: a page control with two sheets, controls on the first.
struct DemoForm : ::testing::Test {
  TForm form;
  TPageControl pages;
  TTabSheet sheet1, sheet2;
  TGroupBox group;
  TButton button;
  TEdit edit;
  TEdit edit2;
  TComboBox combo;
  TCheckBox check;
  TRadioGroup radio;
  TMemo memo;
  TLabel label;
  TImage image;
  TProgressBar progress;
  // Declared after the form and the controls, so it is destroyed before them. Moving it above them
  // would let controls disappear while the binder still exists.
  QtBinder binder;
  QWidget* window = nullptr;

  void SetUp() override {
    form.SetBounds(0, 0, 640, 480);
    form.SetCaption("Vellomat");
    pages.SetParent(&form);
    pages.SetBounds(0, 0, 640, 480);
    sheet1.SetCaption("Programm");
    sheet2.SetCaption("Editor");
    pages.AddPage(&sheet1);
    pages.AddPage(&sheet2);
    group.SetParent(&sheet1);
    group.SetBounds(10, 10, 300, 300);
    group.SetCaption("Manuell fahren");
    button.SetParent(&group);
    button.SetBounds(20, 30, 49, 49);
    button.Name = "ButtonR";
    button.SetTag(1);
    edit.SetParent(&sheet1);
    edit.SetBounds(320, 10, 80, 22);
    edit.Name = "Edit24";
    edit2.SetParent(&sheet1);
    edit2.SetBounds(320, 40, 80, 22);
    combo.SetParent(&sheet1);
    combo.SetBounds(320, 70, 120, 22);
    combo.SetItems({"Rechts", "Links"});
    combo.SetItemIndex(0);
    check.SetParent(&sheet1);
    check.SetBounds(320, 100, 120, 22);
    radio.SetParent(&sheet1);
    radio.SetBounds(320, 130, 200, 100);
    radio.SetItems({"200%", "100%", "50%"});
    radio.SetItemIndex(1);
    memo.SetParent(&sheet2);
    memo.SetBounds(0, 0, 300, 200);
    memo.SetText("Keine Datei geladen");
    label.SetParent(&sheet1);
    label.SetBounds(320, 240, 100, 20);
    image.SetParent(&sheet1);
    image.SetBounds(10, 320, 100, 100);
    image.NewBitmap(100, 100);
    progress.SetParent(&sheet1);
    progress.SetBounds(120, 320, 100, 20);
    // The control tree is complete before it is bound, so the initial captions, bounds and items
    // come from the binding itself. Changes made in the tests afterwards exercise the live
    // connection instead. Showing the form and processing events lets pending show and layout work
    // finish before a test sends input.
    window = binder.BindForm(form);
    form.Show();
    QApplication::processEvents();
  }

  // Looks up the bound widget and checks its class in one step: an unbound control and a widget of
  // another class both give null. The check is EXPECT because GoogleTest's ASSERT macros work only
  // in functions returning void, so a failure is recorded and the null is still returned.
  template <class W>
  W* Widget(const TControl& c) {
    auto* w = qobject_cast<W*>(binder.WidgetOf(&c));
    EXPECT_NE(w, nullptr);
    return w;
  }
};

TEST_F(DemoForm, ClickingAMirroredButtonFiresOnClickWithItsTag) {
  int iTag = -1;
  // The sender arrives as a TObject and is cast back to the button. Starting iTag at -1 separates
  // a handler that never ran from one that read the tag 1.
  button.OnClick = [&](TObject* s) { iTag = static_cast<TButton*>(s)->Tag(); };
  QTest::mouseClick(Widget<QPushButton>(button), Qt::LeftButton);
  EXPECT_EQ(iTag, 1);
}

TEST_F(DemoForm, ButtonMouseEventsReachTheModel) {
  std::vector<std::string> log;
  // The shift state already contains the button that is going down, which is why a plain right
  // press is logged as "down right held".
  button.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int, int) {
    log.push_back(std::string("down ") + (b == TMouseButton::mbRight ? "right" : "left") + (s & ssRight ? " held" : ""));
  };
  button.OnMouseMove = [&](TObject*, TShiftState s, int x, int) {
    log.push_back("move " + std::to_string(x) + (s & ssLeft ? " held" : ""));
  };
  QPushButton* w = Widget<QPushButton>(button);
  QTest::mousePress(w, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseMove(w, QPoint(12, 10));
  // Just the first and last entries are compared, so additional move events in between do no harm.
  // The last move follows the release and therefore must not carry " held".
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "down right held");
  EXPECT_EQ(log.back(), "move 12");
}

TEST_F(DemoForm, CodeChangesAppearInTheWidgets) {
  button.SetCaption("Start");
  button.SetEnabled(false);
  button.SetBounds(25, 35, 60, 40);
  EXPECT_EQ(Widget<QPushButton>(button)->text(), "Start");
  EXPECT_FALSE(Widget<QPushButton>(button)->isEnabled());
  EXPECT_EQ(Widget<QPushButton>(button)->geometry(), QRect(25, 35, 60, 40));
  button.Hide();
  // isHidden reports the hidden state of the widget itself. isVisible would also be false if just
  // an ancestor were hidden, and so would prove less.
  EXPECT_TRUE(Widget<QPushButton>(button)->isHidden());
  check.SetChecked(true);
  EXPECT_TRUE(Widget<QCheckBox>(check)->isChecked());
  edit.SetText("42");
  EXPECT_EQ(Widget<QLineEdit>(edit)->text(), "42");
  radio.SetItemIndex(2);
  // The radio group is one control in the model but has one QRadioButton per item in Qt. They come
  // back in item order, so index 2 is "50%", and index 1 is the "100%" chosen in SetUp, which has
  // to be cleared.
  auto aRadios = Widget<QWidget>(radio)->findChildren<QRadioButton*>();
  ASSERT_EQ(aRadios.size(), 3);
  EXPECT_TRUE(aRadios[2]->isChecked());
  EXPECT_FALSE(aRadios[1]->isChecked());
  pages.SetActivePageIndex(1);
  EXPECT_EQ(Widget<QTabWidget>(pages)->currentIndex(), 1);
  sheet2.SetCaption("Editor2");
  EXPECT_EQ(Widget<QTabWidget>(pages)->tabText(1), "Editor2");
}

TEST_F(DemoForm, DigitsOnlyEditRefusesLettersAndUndoesOneStep) {
  edit.SetNumbersOnly(true);
  edit.SetMaxLength(3);
  int iChanges = 0;
  edit.OnChange = [&](TObject*) { ++iChanges; };
  QLineEdit* w = Widget<QLineEdit>(edit);
  w->setFocus();
  // Of the six keys, a and b are refused as letters and 4 is refused because "123" already fills
  // the limit of three. The accepted 1, 2 and 3 give exactly three change events; refused keys
  // give none.
  QTest::keyClicks(w, "1a2b34");
  EXPECT_EQ(edit.Text(), "123");
  EXPECT_EQ(w->text(), "123");
  EXPECT_EQ(iChanges, 3);
  QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit.Text(), "12");
  EXPECT_EQ(w->text(), "12");
  // Pasted text that is not all digits is refused as a whole.
  w->selectAll();
  // The insertion would replace the selected "12". A refusal must therefore keep the old text as
  // well as drop the new: neither the 9 is taken over nor the selection deleted.
  w->insert("9x");
  EXPECT_EQ(edit.Text(), "12");
  EXPECT_EQ(w->text(), "12");
}

TEST_F(DemoForm, EditKeepsTheModelsSelectionForTyping) {
  edit.SetText("100");
  QLineEdit* w = Widget<QLineEdit>(edit);
  w->setFocus();
  // With the cursor after the 1, typing 5 turns "100" into "1500" and leaves the cursor at 2.
  // Backspace removes the 5 again, and Delete then removes the zero after the cursor, leaving
  // "10". A cursor position lost between model and widget would show up in one of these steps.
  w->setCursorPosition(1);
  QTest::keyClick(w, Qt::Key_5);
  EXPECT_EQ(edit.Text(), "1500");
  QTest::keyClick(w, Qt::Key_Backspace);
  QTest::keyClick(w, Qt::Key_Delete);
  EXPECT_EQ(edit.Text(), "10");
  EXPECT_EQ(w->text(), "10");
}

// Keys typed over a selection the operator made replace it, in the edit, the
// memo and a drop-down's edit, also when the first key is the selected character.
TEST_F(DemoForm, TypingOverASelectionReplacesItInEveryTextControl) {
  // A QComboBox has a line edit only while it is editable, and lineEdit() returns null otherwise.
  // The style is changed after binding, so the mirror has to follow it before the pointer is
  // fetched.
  combo.SetStyle(TComboBox::csDropDown);
  QApplication::processEvents();
  QLineEdit* wEdit = Widget<QLineEdit>(edit);
  QPlainTextEdit* wMemo = Widget<QPlainTextEdit>(memo);
  QLineEdit* wCombo = Widget<QComboBox>(combo)->lineEdit();
  ASSERT_NE(wCombo, nullptr);
  for (const TTippFall& f : aTippFaelle) {
    SCOPED_TRACE(std::string(f.sAlt) + " " + f.sGetippt);
    edit.SetText(f.sAlt);
    wEdit->setFocus();
    wEdit->setSelection(f.iStart, f.iLaenge);
    QTest::keyClicks(wEdit, f.sGetippt);
    EXPECT_EQ(edit.Text(), f.sNeu);
    EXPECT_EQ(wEdit->text().toStdString(), f.sNeu);

    memo.SetText(f.sAlt);
    // Cursor positions refer to the text in the document, so the new memo text must have reached
    // the widget before the selection is made.
    QApplication::processEvents();
    wMemo->setFocus();
    QTextCursor c = wMemo->textCursor();
    // The first setPosition moves cursor and anchor together; the second keeps the anchor and so
    // spans the selection. A length of zero leaves a plain cursor.
    c.setPosition(f.iStart);
    c.setPosition(f.iStart + f.iLaenge, QTextCursor::KeepAnchor);
    wMemo->setTextCursor(c);
    QTest::keyClicks(wMemo, f.sGetippt);
    EXPECT_EQ(memo.Text(), f.sNeu);

    combo.SetText(f.sAlt);
    wCombo->setFocus();
    wCombo->setSelection(f.iStart, f.iLaenge);
    QTest::keyClicks(wCombo, f.sGetippt);
    EXPECT_EQ(combo.Text(), f.sNeu);
  }
}

TEST_F(DemoForm, CodeItemIndexUpdatesTheComboWithoutChange) {
  int iChanges = 0;
  combo.OnChange = [&](TObject*) { ++iChanges; };
  combo.SetItemIndex(1);
  QComboBox* w = Widget<QComboBox>(combo);
  EXPECT_EQ(w->currentIndex(), 1);
  EXPECT_EQ(iChanges, 0);
  combo.AddItem("Oben");
  EXPECT_EQ(w->count(), 3);
  // Adding an item must not disturb the choice: the list grows from two to three entries and index
  // 1 stays current.
  EXPECT_EQ(w->currentIndex(), 1);
  combo.SetItemIndex(-1);
  EXPECT_EQ(w->currentIndex(), -1);
  EXPECT_EQ(iChanges, 0);
  // The user's choice fires, also for the same item again.
  emit w->activated(2);
  // Emitting the signal by hand stands for a pick from the list. QComboBox sends activated even
  // when the chosen item is already current, unlike currentIndexChanged, so two emissions must
  // give two changes. An emission does not move the widget's own index, so the model's "Oben"
  // comes from the argument 2.
  emit w->activated(2);
  EXPECT_EQ(iChanges, 2);
  EXPECT_EQ(combo.Text(), "Oben");
}

TEST_F(DemoForm, UserClicksOnCheckBoxRadioAndTabsReachTheModel) {
  int iCheck = 0, iRadio = 0, iPage = 0;
  check.OnClick = [&](TObject*) { ++iCheck; };
  radio.OnClick = [&](TObject*) { ++iRadio; };
  pages.OnChange = [&](TObject*) { ++iPage; };
  Widget<QCheckBox>(check)->click();
  EXPECT_TRUE(check.Checked());
  EXPECT_EQ(iCheck, 1);
  auto aRadios = Widget<QWidget>(radio)->findChildren<QRadioButton*>();
  ASSERT_EQ(aRadios.size(), 3);
  aRadios[0]->click();
  EXPECT_EQ(radio.ItemIndex(), 0);
  EXPECT_EQ(iRadio, 1);
  // Qt sends the same page-change signal for this call as for a click on the tab, so it can stand
  // for the user. The model takes over the index and reports one change.
  Widget<QTabWidget>(pages)->setCurrentIndex(1);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  EXPECT_EQ(iPage, 1);
}

TEST_F(DemoForm, DisabledGroupTakesNoClicks) {
  int iClicks = 0;
  button.OnClick = [&](TObject*) { ++iClicks; };
  // The button itself stays enabled in the model. Qt treats children of a disabled widget as
  // disabled, so the click is dropped on the way.
  group.SetEnabled(false);
  QTest::mouseClick(Widget<QPushButton>(button), Qt::LeftButton);
  EXPECT_EQ(iClicks, 0);
}

TEST_F(DemoForm, FormSeesKeysFirstAndCanSwallowThem) {
  std::vector<std::string> log;
  form.OnKeyDown = [&](TObject*, Word& k, TShiftState s) {
    log.push_back("form " + std::to_string(k) + (s & ssCtrl ? " ctrl" : ""));
    // The key is passed by reference, and setting it to 0 marks it as handled, so the focused
    // control does not get it.
    if (k == VK_ESCAPE) k = 0;
  };
  form.OnKeyUp = [&](TObject*, Word& k, TShiftState) { log.push_back("up " + std::to_string(k)); };
  edit2.OnKeyDown = [&](TObject*, Word& k, TShiftState) { log.push_back("edit " + std::to_string(k)); };
  QLineEdit* w = Widget<QLineEdit>(edit2);
  window->activateWindow();
  w->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit2.Focused());
  // QTest presses the modifier before the key and releases it afterwards. The log therefore starts
  // with 17 for Ctrl, then 39 for the right arrow, and the releases come in reverse as 39 and 17.
  QTest::keyClick(w, Qt::Key_Right, Qt::ControlModifier);
  // The form sets this key to 0, so "form 27" has no "edit 27" after it. The release is still
  // reported to the form as "up 27".
  QTest::keyClick(w, Qt::Key_Escape);
  // The keypad modifier selects the numpad range: VK_NUMPAD0 is 96, so 6 becomes 102. The form
  // leaves it alone, and the character still ends up in the edit.
  QTest::keyClick(w, Qt::Key_6, Qt::KeypadModifier);
  // The Ctrl key itself is a key too (a jog ends at its release).
  EXPECT_EQ(log, (std::vector<std::string>{"form 17 ctrl", "edit 17", "form 39 ctrl", "edit 39", "up 39", "up 17", "form 27",
                                           "up 27", "form 102", "edit 102", "up 102"}));
  EXPECT_EQ(edit2.Text(), "6");
}

TEST(QtWindow, ShowingTheWidgetShowsTheForm) {
  TForm form;
  TButton b;
  b.SetParent(&form);
  int iClicks = 0;
  b.OnClick = [&](TObject*) { ++iClicks; };
  QtBinder binder;
  QWidget* w = binder.BindForm(form);
  EXPECT_FALSE(form.Visible());
  w->show();  // the window shown directly, not through the form
  EXPECT_TRUE(form.Visible());
  b.UserClick();
  EXPECT_EQ(iClicks, 1);
  // Closing hides the window and does not destroy it, so the Show below can bring the same widget
  // back. The model has to follow the close, or it would still count as visible.
  w->close();
  EXPECT_FALSE(form.Visible());
  form.Show();
  EXPECT_TRUE(w->isVisible());
}

TEST(QtWindow, ControlOutlivingItsWidgetIsLeftAlone) {
  TButton b;
  QtBinder binder;
  // The widget has no parent and is deleted here while the control and the binder live on. The
  // binder must forget it, so that the caption change touches no dead widget and the lookup
  // returns null.
  delete binder.Bind(b, nullptr);
  b.SetCaption("still fine");
  EXPECT_EQ(binder.WidgetOf(&b), nullptr);
}

TEST_F(DemoForm, FocusChangesRunExit) {
  std::vector<std::string> log;
  edit.OnExit = [&](TObject*) { log.push_back("exit"); };
  // Qt gives a widget the keyboard focus only while its window is active, so the window is
  // activated before setFocus.
  window->activateWindow();
  Widget<QLineEdit>(edit)->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(edit.Focused());
  Widget<QLineEdit>(edit2)->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(log, std::vector<std::string>{"exit"});
  // Focus from code moves the widget focus.
  edit.SetFocus();
  EXPECT_TRUE(Widget<QLineEdit>(edit)->hasFocus());
  // A part of a control taking the focus (the tab bar) enters that control.
  Widget<QTabWidget>(pages)->tabBar()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(pages.Focused());
  // The first exit came from the move to edit2, the second from the tab bar taking the focus away
  // from edit.
  EXPECT_EQ(log, (std::vector<std::string>{"exit", "exit"}));
}

TEST_F(DemoForm, MemoMirrorsTextAndSelectionBothWays) {
  QPlainTextEdit* w = Widget<QPlainTextEdit>(memo);
  memo.SetHideSelection(false);
  memo.SetText("PU0,0;\r\nPD100,0;\r\nPD100,100;");
  QApplication::processEvents();
  EXPECT_EQ(w->toPlainText(), "PU0,0;\nPD100,0;\nPD100,100;");
  // Highlighting a line from code selects it in the widget.
  memo.SelectRange(memo.LineStart(1), memo.Line(1).size());
  EXPECT_EQ(w->textCursor().selectedText(), "PD100,0;");
  // The selection stays visible without the focus.
  EXPECT_EQ(w->palette().color(QPalette::Inactive, QPalette::Highlight),
            w->palette().color(QPalette::Active, QPalette::Highlight));
  // A user edit changes only its line in the model.
  int iChanges = 0;
  memo.OnChange = [&](TObject*) { ++iChanges; };
  QTextCursor c = w->textCursor();
  c.setPosition(w->document()->findBlockByNumber(2).position());
  // The edit is carried over for the touched line, so the "\r\n" breaks elsewhere in the model
  // survive. The "\n" inserted next must also arrive in the model as "\r\n".
  c.insertText("X");
  EXPECT_EQ(memo.Text(), "PU0,0;\r\nPD100,0;\r\nXPD100,100;");
  c.insertText("\n");
  EXPECT_EQ(memo.Text(), "PU0,0;\r\nPD100,0;\r\nX\r\nPD100,100;");
  EXPECT_EQ(iChanges, 2);
  // The widget's selection comes back into the model in its offsets.
  c.setPosition(w->document()->findBlockByNumber(3).position());
  c.setPosition(w->document()->findBlockByNumber(3).position() + 2, QTextCursor::KeepAnchor);
  w->setTextCursor(c);
  EXPECT_EQ(memo.SelText(), "PD");
  EXPECT_EQ(memo.SelStart(), memo.LineStart(3));
  // Many appends reach the widget in one copy.
  for (int i = 0; i < 1000; ++i) memo.Add("PD" + std::to_string(i) + ";");
  // The appended lines are compared only after the events have run. A QTextDocument counts the
  // empty block after a final break, so the model's count has to include such a line too.
  QApplication::processEvents();
  EXPECT_EQ(w->document()->blockCount(), memo.RawLineCount());
}

TEST_F(DemoForm, MemoOffsetsMapUmlautsAndBreaks) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape. In bytes b is at 2, the break at 3 and 4, and c at 5; in the document b is at 1, the
  // break at 2, and c at 3.
  memo.SetText("\xC3\xA4" "b\r\nc");  // "äb", "c"
  QApplication::processEvents();
  MemoSync* s = binder.WidgetOf(&memo)->findChild<MemoSync*>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->DocPos(2), 1);  // after the two-byte ä
  EXPECT_EQ(s->DocPos(5), 3);  // line 1 starts after one-unit break
  EXPECT_EQ(s->ModelOffset(3), 5u);
  EXPECT_EQ(s->ModelOffset(1), 2u);
}

TEST_F(DemoForm, LabelImageAndProgressFollowTheModel) {
  label.SetCaption("Verbunden");
  label.SetFontColor(clGreen);
  label.SetFontBold(true);
  auto* l = Widget<QLabel>(label);
  EXPECT_EQ(l->text(), "Verbunden");
  EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_TRUE(l->font().bold());
  progress.SetPosition(40);
  EXPECT_EQ(Widget<QProgressBar>(progress)->value(), 40);
  image.Canvas().Pen.Color = clRed;
  image.Canvas().MoveTo(0, 5);
  image.Canvas().LineTo(50, 5);
  // grab renders the widget, so the check covers what is painted and not just the model's bitmap.
  // The line runs along y = 5; the white pixel at y = 6 shows that it is one pixel thick on a
  // white ground.
  QImage shot = binder.WidgetOf(&image)->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(10, 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(10, 6)), QColor(255, 255, 255));
}

TEST(QtTimer, FollowsTheModelTimer) {
  TTimer t;
  QtBinder binder;
  t.SetEnabled(false);
  QTimer* q = binder.BindTimer(t);
  EXPECT_FALSE(q->isActive());
  int n = 0;
  t.OnTimer = [&](TObject*) { ++n; };
  t.SetInterval(5);
  t.SetEnabled(true);
  EXPECT_TRUE(q->isActive());
  EXPECT_EQ(q->interval(), 5);
  // Runs the event loop until two ticks have arrived and gives up after two seconds. Waiting for
  // the count instead of a fixed time keeps a slow machine from failing the test.
  QTRY_VERIFY_WITH_TIMEOUT(n >= 2, 2000);
  t.SetEnabled(false);
  EXPECT_FALSE(q->isActive());
}

// A modal warning runs a nested event loop: the main timer keeps firing while
// it is open. A single-shot timer closes the box.
TEST(QtDialogsTest, TimerFiresWhileAWarningIsOpen) {
  TTimer t;
  t.SetInterval(5);
  QtBinder binder;
  binder.BindTimer(t);
  int n = 0;
  t.OnTimer = [&](TObject*) { ++n; };
  QtDialogs d;
  int iAtClose = -1;
  // The function reschedules itself, so it is a std::function captured by reference and must live
  // until its last shot has run. It has to be queued before MessageDlg, which does not return
  // until the box is closed.
  std::function<void()> fnClose = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || n < 3) {
      QTimer::singleShot(10, fnClose);
      return;
    }
    // No event loop runs in this test before MessageDlg, so the ticks counted here came from the
    // loop of the open box. Storing n before the click keeps later ticks out of the result.
    iAtClose = n;
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(10, fnClose);
  EXPECT_EQ(d.MessageDlg("Keine Verbindung", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK), TModalResult::mrOk);
  EXPECT_GE(iAtClose, 3);
}

// The box opened from inside the timer's own handler (the main loop's tool
// prompt or warning): the timer still fires under it, at every nesting level,
// and stops with the model timer. Qt never fires a timer again while its own
// event is being handled.
TEST(QtDialogsTest, TimerFiresUnderABoxItsOwnHandlerOpened) {
  TTimer t;
  t.SetInterval(5);
  QtBinder binder;
  binder.BindTimer(t);
  QtDialogs d;
  int iTiefe = 0, n = 0, iVersuche = 0;
  std::vector<int> aiUnter(3, 0);  // calls made while 0, 1, 2 boxes were open
  // One chain closes the innermost box after three calls under it (or after
  // 1 s without), then waits for that box's loop to end before looking again.
  std::function<void()> fnClose = [&] {
    // With no box open the chain ends, because it does not reschedule itself.
    if (iTiefe == 0) return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The attempts are counted only while a box is open and still short of three calls. At 10 ms
    // each, 100 of them make about one second, and the counter is shared by both boxes.
    if (box && (aiUnter[static_cast<size_t>(iTiefe)] >= 3 || ++iVersuche > 100)) {
      box->button(QMessageBox::Ok)->click();
      QTimer::singleShot(30, fnClose);
      return;
    }
    QTimer::singleShot(10, fnClose);
  };
  t.OnTimer = [&](TObject*) {
    ++n;
    ++aiUnter[static_cast<size_t>(iTiefe)];
    // Only the first call at depth 0 and the first at depth 1 open a box, so the nesting stops at
    // two. The later calls at a depth are just counted, and the limit on n keeps a misbehaving
    // timer from opening more.
    if (iTiefe >= 2 || n > 40 || aiUnter[static_cast<size_t>(iTiefe)] != 1) return;
    ++iTiefe;
    // Just the outermost box starts the closing chain, which then serves the inner one too. A
    // second chain could close a box before its three calls were in.
    if (iTiefe == 1) QTimer::singleShot(10, fnClose);
    d.MessageDlg("Werkzeug", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK);
    --iTiefe;
  };
  // The first call at depth 0 opens the outer box, so a count above 1 needs another tick after
  // both boxes are gone. That shows the timer survives the unwinding.
  QTRY_VERIFY_WITH_TIMEOUT(iTiefe == 0 && aiUnter[0] > 1, 5000);
  EXPECT_GE(aiUnter[1], 3);
  EXPECT_GE(aiUnter[2], 3);
  t.SetEnabled(false);
  const int nAus = n;
  // 50 ms is ten intervals, enough for a timer that was still running to raise n.
  QTest::qWait(50);
  EXPECT_EQ(n, nAus);
}

TEST(QtDialogsTest, AnswersMapToModalResults) {
  QtDialogs d;
  struct Case {
    TMsgDlgButtons b;
    QMessageBox::StandardButton press;  // NoButton: close the box
    TModalResult r;
  };
  const Case aCases[] = {
      {TMsgDlgButtons::mbYesNo, QMessageBox::No, TModalResult::mrNo},
      {TMsgDlgButtons::mbYesNoCancel, QMessageBox::Yes, TModalResult::mrYes},
      {TMsgDlgButtons::mbYesNoCancel, QMessageBox::NoButton, TModalResult::mrCancel},
      {TMsgDlgButtons::mbOKCancel, QMessageBox::Cancel, TModalResult::mrCancel},
  };
  for (const Case& c : aCases) {
    // It captures the loop variable and itself by reference. That holds because it reschedules
    // only while no box is open, so no shot is left over when MessageDlg returns and the iteration
    // ends.
    std::function<void()> fnAnswer = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        QTimer::singleShot(5, fnAnswer);
        return;
      }
      if (c.press == QMessageBox::NoButton) {
        box->reject();
      } else {
        box->button(c.press)->click();
      }
    };
    QTimer::singleShot(5, fnAnswer);
    EXPECT_EQ(d.MessageDlg("?", TMsgDlgType::mtConfirmation, c.b), c.r);
  }
}

// Qt's own button texts follow the program's language: German from Qt's
// catalogue while the program speaks German, English after a switch.
TEST(QtDialogsTest, QtsOwnTextsSpeakTheProgramsLanguage) {
  QtDialogs d;
  struct Fall {
    tLanguage iSprache;
    QString sJa, sNein;
  };
  // German comes twice so that the way back is tested as well: the English texts must not stick
  // after the switch. The ampersand marks the shortcut letter and is part of the button's text.
  for (const Fall& f : {Fall{cDeutsch, "&Ja", "&Nein"}, Fall{cEnglisch, "&Yes", "&No"}, Fall{cDeutsch, "&Ja", "&Nein"}}) {
    SetzeMeldungen(f.iSprache);
    QString sJa, sNein;
    std::function<void()> fnLies = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        QTimer::singleShot(5, fnLies);
        return;
      }
      sJa = box->button(QMessageBox::Yes)->text();
      sNein = box->button(QMessageBox::No)->text();
      box->button(QMessageBox::No)->click();
    };
    QTimer::singleShot(5, fnLies);
    d.MessageDlg("?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(sJa, f.sJa);
    EXPECT_EQ(sNein, f.sNein);
  }
  // The language applies to the whole program and not to this dialog object, so it is left on
  // German for the tests that follow.
  SetzeMeldungen(cDeutsch);
}

TEST(QtServices, FiltersKeysAndClipboard) {
  // The filter string alternates descriptions and patterns, separated by bars. The comma inside a
  // description stays, while the semicolons between patterns become the spaces that Qt expects.
  EXPECT_EQ(QtNameFilters("HPGL Dateien, Excellon Dateien|*.plt;*.exc|Textdateien|*.txt"),
            (QStringList{"HPGL Dateien, Excellon Dateien (*.plt *.exc)", "Textdateien (*.txt)"}));
  EXPECT_EQ(VirtualKeyOf(Qt::Key_PageUp, {}), VK_PRIOR);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_9, Qt::KeypadModifier), VK_NUMPAD0 + 9);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Minus, Qt::KeypadModifier), VK_SUBTRACT);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Home, Qt::KeypadModifier), VK_HOME);  // keypad with Num Lock off
  EXPECT_EQ(VirtualKeyOf(Qt::Key_F3, Qt::ShiftModifier), VK_F3);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_N, Qt::AltModifier), 'N');
  EXPECT_EQ(ShiftStateOf(Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton), ssCtrl | ssShift | ssLeft);
  QtClipboard c;
  c.SetText("a\r\nb");
  EXPECT_EQ(c.GetText(), "a\nb");
  QtSystem s;
  char sep = s.DecimalSeparator();
  // The separator depends on the locale of the machine, so both common characters are accepted.
  EXPECT_TRUE(sep == '.' || sep == ',');
  s.SetWaitCursor(true);
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  s.SetWaitCursor(false);
  // Qt keeps override cursors on a stack, so a null here shows that switching off removed
  // everything that switching on had pushed.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace

namespace {

// The open dialog carries the filter and an encoding choice.
TEST(QtDialogsTest, OpenDialogReturnsFileEncodingAndFilter) {
  QtDialogs d;
  QString sDir = QDir::tempPath();
  QString sFile = sDir + "/vellomat_plat_dialog.plt";
  {
    // The inner scope closes the file before the dialog opens, so it is complete on disk when the
    // dialog looks for it.
    QFile f(sFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PU0,0;\n");
  }
  QStringList aSeenFilters;
  std::function<void()> fnChoose = [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) {
      QTimer::singleShot(5, fnChoose);
      return;
    }
    aSeenFilters = dlg->nameFilters();
    auto* enc = dlg->findChild<QComboBox*>("encoding");
    // A failed ASSERT in a lambda leaves only the lambda, not the test around it.
    ASSERT_NE(enc, nullptr);
    enc->setCurrentIndex(1);
    dlg->selectFile(sFile);
    // The call is virtual, so QFileDialog's own accept still runs despite the cast.
    static_cast<QDialog*>(dlg)->accept();  // public on the base
  };
  QTimer::singleShot(5, fnChoose);
  TFileDialogRequest r;
  r.sTitle = "Datei öffnen";
  r.sFilter = "HPGL Dateien, Excellon Dateien|*.plt;*.exc|Textdateien|*.txt";
  r.sInitialDir = sDir.toStdString();
  TFileDialogResult res = d.OpenDialog(r);
  EXPECT_TRUE(res.boOk);
  EXPECT_EQ(res.sFileName, sFile.toStdString());
  EXPECT_EQ(res.iEncoding, TTextEncoding::Windows1252);
  // No filter is picked above, so the first pair is still in force. It is reported as 1, so the
  // index counts from one.
  EXPECT_EQ(res.iFilterIndex, 1);
  EXPECT_EQ(aSeenFilters.size(), 2);
  QFile::remove(sFile);

  // Cancelled: not ok.
  QTimer::singleShot(5, [] {
    if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dlg->reject();
  });
  EXPECT_FALSE(d.SaveDialog(r).boOk);
}

}  // namespace
