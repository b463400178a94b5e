/*
 * Drives the controls both as a program and as a user would, and checks their values, the focus
 * and the events fired. Methods starting with User stand for user input, which a disabled or
 * hidden edit field ignores, while the plain setters act for code and still work. Whether a setter
 * fires an event depends on the control: edit fields, check boxes and radio groups do so on a
 * change, combo boxes and page controls stay silent. Events go into logs or counters, so their
 * order and number are checked along with the final state.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

#include "typing_cases.h"

#include <string>
#include <vector>

namespace {

// A shown form with a few controls on it, and a log of the events.
struct Window : ::testing::Test {
  // Declared first so that it is destroyed last, after the controls placed on it.
  TForm form;
  TGroupBox group;
  TEdit edit;
  TEdit edit2;
  std::vector<std::string> log;

  void SetUp() override {
    group.SetParent(&form);
    // Nested in the group, so that disabling the group can be seen to block this field.
    edit.SetParent(&group);
    edit2.SetParent(&form);
    edit.Name = "edit";
    edit2.Name = "edit2";
    form.Show();
    // The handlers are set after Show, so nothing fired while setting up reaches the log.
    edit.OnChange = [this](TObject*) { log.push_back("change:" + edit.Text()); };
    edit.OnExit = [this](TObject*) { log.push_back("exit:edit"); };
    edit2.OnExit = [this](TObject*) { log.push_back("exit:edit2"); };
    edit.OnEnter = [this](TObject*) { log.push_back("enter:edit"); };
    edit2.OnEnter = [this](TObject*) { log.push_back("enter:edit2"); };
  }
};

TEST_F(Window, CodeSetFiresChangeAndClearsUndo) {
  edit.UserTypeText("12");
  EXPECT_TRUE(edit.CanUndo());
  edit.SetText("7");
  EXPECT_FALSE(edit.CanUndo());
  // With the undo memory empty this changes nothing and fires nothing, which is why the log below
  // ends with change:7.
  edit.Undo();
  EXPECT_EQ(edit.Text(), "7");
  EXPECT_EQ(log, (std::vector<std::string>{"change:1", "change:12", "change:7"}));
  // The same text again is no change.
  edit.SetText("7");
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(Window, UserEditIsOneUndoStepAndUndoFiresChange) {
  edit.SetText("100");
  edit.SetSelStart(3);
  edit.UserKeyPress('1');
  EXPECT_EQ(edit.Text(), "1001");
  edit.Undo();
  EXPECT_EQ(edit.Text(), "100");
  EXPECT_EQ(log.back(), "change:100");
  // A second undo redoes, as the one-level undo of an edit field does.
  edit.Undo();
  EXPECT_EQ(edit.Text(), "1001");
}

// The keystroke filter pattern of the settings grid: accept and clear the undo
// memory, or undo the keystroke; the undo's own change event is ignored.
TEST_F(Window, FilterThatUndoesRefusedKeystrokes) {
  // Undo fires OnChange again from inside the handler; this flag makes the inner call return at
  // once.
  bool boTestGerade = false;
  edit.OnChange = [&](TObject*) {
    if (boTestGerade) return;
    boTestGerade = true;
    size_t n = edit.Text().size();
    // Clearing makes the accepted text the state that the next Undo goes back to.
    if (n >= 1 && n <= 3) edit.ClearUndo(); else edit.Undo();
    boTestGerade = false;
  };
  edit.SetText("10");
  edit.SetSelStart(2);
  // The 0 gives 100, which is accepted; the 5 gives 1005, four characters, and is undone.
  edit.UserTypeText("05");
  EXPECT_EQ(edit.Text(), "100");
  edit.SelectAll();
  edit.UserDelete();
  EXPECT_EQ(edit.Text(), "100");  // emptying refused
  // Takes away one character, so the refused deletion must not leave the whole text selected: this
  // key would then empty the field and be refused too.
  edit.UserKeyPress('\b');
  EXPECT_EQ(edit.Text(), "10");
}

TEST_F(Window, DigitsOnlyAndMaxLength) {
  edit.SetNumbersOnly(true);
  edit.SetMaxLength(3);
  // The letter, comma and point are dropped one by one; 4 and 5 come after the limit of three is
  // reached.
  edit.UserTypeText("1a2,3.45");
  EXPECT_EQ(edit.Text(), "123");
  // A whole text with a wrong character is refused outright, while one that is merely too long is
  // cut to the limit.
  edit.UserSetText("9x");
  EXPECT_EQ(edit.Text(), "123");
  edit.UserSetText("98765");
  EXPECT_EQ(edit.Text(), "987");
  // Typing over a selection at the limit is allowed.
  edit.SetSelStart(1);
  edit.SetSelLength(1);
  edit.UserKeyPress('0');
  EXPECT_EQ(edit.Text(), "907");
  // The caret stands behind the 0 just typed, so that is the character removed.
  edit.UserKeyPress('\b');
  EXPECT_EQ(edit.Text(), "97");
}

// Typed text replaces the selection, whatever its size and place, also when
// the first key typed is the character selected.
TEST_F(Window, TypingOverASelectionReplacesIt) {
  for (const TTippFall& f : aTippFaelle) {
    edit.SetText(f.sAlt);
    edit.UserSelect(f.iStart, f.iLaenge);
    edit.UserTypeText(f.sGetippt);
    EXPECT_EQ(edit.Text(), f.sNeu) << f.sAlt << " [" << f.iStart << "," << f.iLaenge << "] " << f.sGetippt;
    EXPECT_EQ(edit.SelLength(), 0);
  }
}

TEST_F(Window, KeyPressHandlerCanSwallowKeys) {
  // The key comes by reference: a changed character is entered in place of the one pressed, and 0
  // drops it.
  edit.OnKeyPress = [](TObject*, char& c) {
    if (c == '.') c = ',';
    if (c == 'x') c = 0;
  };
  edit.UserTypeText("1.5x");
  EXPECT_EQ(edit.Text(), "1,5");
}

TEST_F(Window, DisabledOrHiddenControlsTakeNoUserInput) {
  group.SetEnabled(false);
  edit.UserTypeText("1");
  EXPECT_EQ(edit.Text(), "");
  EXPECT_FALSE(edit.SetFocus());
  // Enabled again first, so that only the visibility can block the next input.
  group.SetEnabled(true);
  edit.SetVisible(false);
  edit.UserSetText("2");
  EXPECT_EQ(edit.Text(), "");
  // Code still works.
  edit.SetText("3");
  EXPECT_EQ(edit.Text(), "3");

  TButton hidden;
  hidden.SetParent(&form);
  int iClicks = 0;
  hidden.OnClick = [&](TObject*) { ++iClicks; };
  hidden.Hide();
  hidden.UserClick();
  EXPECT_EQ(iClicks, 0);
  // Click is the call for code and fires even on a hidden button.
  hidden.Click();
  EXPECT_EQ(iClicks, 1);
}

TEST_F(Window, FocusMovesWithExitAndEnter) {
  edit.UserEnter();
  edit2.UserEnter();
  EXPECT_TRUE(edit2.Focused());
  // The old field is left before the new one is entered. The first entry has no exit before it, as
  // nothing had the focus.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:edit", "exit:edit", "enter:edit2"}));
}

TEST_F(Window, ExitHandlerCanKeepTheFocus) {
  // A refused value on leaving: the handler gives the focus back.
  edit.OnExit = [this](TObject*) {
    log.push_back("exit:edit");
    // This runs in the middle of the move to edit2. The move has to notice that the focus was
    // taken back, or edit2 would be entered after all.
    edit.SetFocus();
  };
  edit.UserEnter();
  edit2.UserEnter();
  EXPECT_TRUE(edit.Focused());
  // It is entered again; the field it was going to never got the focus.
  EXPECT_EQ(log, (std::vector<std::string>{"enter:edit", "exit:edit", "enter:edit"}));
}

TEST(Focus, FailsOffAShownForm) {
  TForm form;
  TEdit edit;
  edit.SetParent(&form);
  EXPECT_FALSE(edit.SetFocus());  // the window is not shown yet
  // Without a parent there is no form that could give it the focus.
  TEdit loose;
  EXPECT_FALSE(loose.SetFocus());
  form.Show();
  EXPECT_TRUE(edit.SetFocus());
}

TEST(Focus, DestroyedActiveControlIsForgotten) {
  TForm form;
  form.Show();
  {
    TEdit edit;
    edit.SetParent(&form);
    edit.SetFocus();
    EXPECT_EQ(form.ActiveControl(), &edit);
  }
  // The form outlives the field here, so a pointer still held would point to a destroyed object.
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST(FormKeys, PreviewFirstThenFocusedControl) {
  TForm form;
  TButton b;
  b.SetParent(&form);
  form.Show();
  b.SetFocus();
  std::vector<std::string> log;
  form.OnKeyDown = [&](TObject*, Word& k, TShiftState s) {
    log.push_back("form " + std::to_string(k) + (s & ssCtrl ? " ctrl" : ""));
    // Setting the key to 0 ends its way: the button never sees it, and UserKeyDown returns 0 to
    // the caller.
    if (k == VK_ESCAPE) k = 0;
  };
  b.OnKeyDown = [&](TObject*, Word& k, TShiftState) { log.push_back("button " + std::to_string(k)); };
  b.OnKeyUp = [&](TObject*, Word& k, TShiftState) { log.push_back("up " + std::to_string(k)); };
  form.UserKeyDown(VK_SPACE, 0);
  EXPECT_EQ(form.UserKeyDown(VK_ESCAPE, 0), 0);  // swallowed by the form
  EXPECT_EQ(form.UserKeyDown(VK_LEFT, ssCtrl), VK_LEFT);
  // The form has no handler for key up, so the button alone logs this one.
  form.UserKeyUp(VK_SPACE, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"form 32", "button 32", "form 27", "form 37 ctrl", "button 37", "up 32"}));
}

TEST(ComboBox, CodeIndexIsSilentUserChoiceFires) {
  TComboBox c;
  c.SetItems({"Rechts", "Links"});
  int iChanges = 0;
  c.OnChange = [&](TObject*) { ++iChanges; };
  EXPECT_EQ(c.ItemIndex(), -1);
  EXPECT_EQ(c.Text(), "");
  c.SetItemIndex(1);
  EXPECT_EQ(c.Text(), "Links");
  EXPECT_EQ(iChanges, 0);
  c.UserSelect(1);  // the same item again still fires
  c.UserSelect(0);
  EXPECT_EQ(iChanges, 2);
  EXPECT_EQ(c.Text(), "Rechts");
  // An index outside the list clears the selection; it is not moved to the nearest item.
  c.SetItemIndex(7);
  EXPECT_EQ(c.ItemIndex(), -1);
}

TEST(ComboBox, TypedTextSelectsOnlyAnExactItem) {
  TComboBox c;
  c.SetItems({"Takt X", "Richtung X"});
  c.SetItemIndex(0);
  // Typing here replaces the whole text and does not add to it. Takt is just the beginning of an
  // item, so the text stays but no item is selected.
  c.UserTypeText("Takt");
  EXPECT_EQ(c.ItemIndex(), -1);
  EXPECT_EQ(c.Text(), "Takt");
  c.UserTypeText("Richtung X");
  EXPECT_EQ(c.ItemIndex(), 1);
  c.SetStyle(TComboBox::csDropDownList);
  c.UserTypeText("Takt X");
  EXPECT_EQ(c.ItemIndex(), 1);  // a pure list takes no typing
}

TEST(ComboBox, SelectionFollowsItsItemWhenTheListIsEdited) {
  TComboBox c;
  c.SetItems({"a", "b", "c"});
  c.SetItemIndex(1);
  // The selection belongs to the item, not the number: b moves from 1 to 2 here and back to 1 when
  // x is deleted.
  c.InsertItem(0, "x");
  EXPECT_EQ(c.ItemIndex(), 2);
  c.DeleteItem(0);
  EXPECT_EQ(c.ItemIndex(), 1);
  c.SetItem(1, "B");
  EXPECT_EQ(c.Text(), "B");
  EXPECT_EQ(c.IndexOf("B"), 1);
  // Deleting behind the selected item leaves the index alone; deleting the selected item itself,
  // next, clears index and text.
  c.DeleteItem(2);
  EXPECT_EQ(c.ItemIndex(), 1);
  c.DeleteItem(1);
  EXPECT_EQ(c.ItemIndex(), -1);
  EXPECT_EQ(c.Text(), "");
  c.AddItem("d");
  EXPECT_EQ(c.Items(), (std::vector<std::string>{"a", "d"}));
  c.ClearItems();
  EXPECT_EQ(c.ItemCount(), 0);
}

TEST(CheckBox, CodeSetFiresClickOnlyOnChange) {
  TCheckBox c;
  int iClicks = 0;
  c.OnClick = [&](TObject*) { ++iClicks; };
  // A new check box is already unchecked, so this is no change and no click.
  c.SetChecked(false);
  EXPECT_EQ(iClicks, 0);
  c.SetChecked(true);
  c.SetChecked(true);
  EXPECT_EQ(iClicks, 1);
  c.UserClick();
  EXPECT_FALSE(c.Checked());
  EXPECT_EQ(iClicks, 2);
  c.SetEnabled(false);
  c.UserClick();
  EXPECT_FALSE(c.Checked());
}

TEST(RadioGroup, IndexChangeClicks) {
  TRadioGroup r;
  r.SetItems({"500%", "200%", "100%"});
  int iClicks = 0;
  r.OnClick = [&](TObject*) { ++iClicks; };
  r.SetItemIndex(2);
  r.SetItemIndex(2);
  // Choosing the item already selected does not click, unlike a combo box, which fires OnChange
  // again.
  r.UserSelect(2);
  EXPECT_EQ(iClicks, 1);
  r.UserSelect(0);
  EXPECT_EQ(iClicks, 2);
  EXPECT_EQ(r.ItemIndex(), 0);
}

TEST(PageControl, CodeChangeIsSilentUserChangeFires) {
  TPageControl pc;
  TTabSheet a, b;
  pc.AddPage(&a);
  pc.AddPage(&b);
  int iChanges = 0;
  pc.OnChange = [&](TObject*) { ++iChanges; };
  // The first page added becomes the active one without being set.
  EXPECT_EQ(pc.ActivePageIndex(), 0);
  EXPECT_EQ(b.PageIndex(), 1);
  pc.SetActivePage(&b);
  EXPECT_EQ(pc.ActivePage(), &b);
  EXPECT_EQ(iChanges, 0);
  pc.UserSelectPage(0);
  EXPECT_EQ(iChanges, 1);
}

TEST(Controls, TagIsReadWriteAndButtonMouseEventsCarryTheirData) {
  TButton b;
  b.SetTag(5);
  b.SetTag(b.Tag() | 128);
  EXPECT_EQ(b.Tag(), 133);
  std::string s;
  b.OnMouseDown = [&](TObject* o, TMouseButton m, TShiftState sh, int x, int y) {
    s += (o == &b ? "down " : "? ") + std::to_string(static_cast<int>(m)) + " " + std::to_string(sh) + " " +
         std::to_string(x) + "," + std::to_string(y) + ";";
  };
  b.OnMouseMove = [&](TObject*, TShiftState sh, int x, int y) {
    s += "move " + std::to_string(sh) + " " + std::to_string(x) + "," + std::to_string(y) + ";";
  };
  // The right button is logged as 1 and ssRight as 16, hence "down 1 16" below.
  b.UserMouseDown(TMouseButton::mbRight, ssRight, 3, 4);
  b.UserMouseMove(0, 60, 4);
  EXPECT_EQ(s, "down 1 16 3,4;move 0 60,4;");
}

TEST(Controls, ModelChangesAreReported) {
  TLabel l;
  std::vector<TChange> a;
  l.OnModelChanged = [&](TChange c) { a.push_back(c); };
  l.SetCaption("X");
  l.SetCaption("X");
  l.SetFontColor(clRed);
  l.SetEnabled(false);
  l.SetBounds(1, 2, 3, 4);
  l.SetVisible(false);
  // Six setter calls give five reports, because the second, equal caption is no change. A font
  // colour is reported as Style.
  EXPECT_EQ(a, (std::vector<TChange>{TChange::Caption, TChange::Style, TChange::Enabled, TChange::Bounds, TChange::Visible}));
}

TEST(Controls, ClientAlignedChildFollowsItsParent) {
  TPanel p;
  TImage i;
  p.SetBounds(0, 0, 100, 50);
  i.SetParent(&p);
  i.SetAlign(TControl::alClient);
  EXPECT_EQ(i.Width(), 100);
  p.SetBounds(4, 124, 662, 441);
  // The position is relative to the parent, so it stays 0 although the panel itself moved to 4.
  EXPECT_EQ(i.Left(), 0);
  EXPECT_EQ(i.Width(), 662);
  EXPECT_EQ(i.Height(), 441);
}

TEST(Controls, ParentAndChildMayDieInEitherOrder) {
  // Both live on the heap so that the parent can be deleted first. It does not delete its child
  // but clears the child's Parent, and the child must still be deleted by its creator.
  auto* p = new TPanel;
  auto* c = new TButton;
  c->SetParent(p);
  delete p;
  EXPECT_EQ(c->Parent(), nullptr);
  delete c;
  TPanel p2;
  {
    TButton c2;
    c2.SetParent(&p2);
  }
  // A dying child takes itself off its parent's list, or the panel would keep a dangling pointer.
  EXPECT_TRUE(p2.Controls().empty());
}

TEST(ProgressBar, PositionIsClamped) {
  TProgressBar p;
  p.SetPosition(150);
  EXPECT_EQ(p.Position(), 100);
  // Lowering the maximum pulls the position down with it, from 100 to 50.
  p.SetMax(50);
  EXPECT_EQ(p.Position(), 50);
  p.SetPosition(-3);
  EXPECT_EQ(p.Position(), 0);
}

TEST(Timer, FiresOnlyWhenEnabled) {
  TTimer t;
  int n = 0;
  t.OnTimer = [&](TObject*) { ++n; };
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.Interval(), 1000u);
  t.Fire();
  t.SetEnabled(false);
  // Fire is called by hand, so no time has to pass; on a disabled timer it does nothing, and n
  // stays 1.
  t.Fire();
  EXPECT_EQ(n, 1);
}

}  // namespace
