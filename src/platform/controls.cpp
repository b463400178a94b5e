// The control base, the form's focus and keys, and the simple controls. The
// memo is in memo.cpp, the canvas in canvas.cpp.
#include <algorithm>
#include <cctype>

#include "platform/controls.h"

// ---------------------------------------------------------------- TControl

TControl::~TControl() {
  // The focus has to be dropped while pParent_ is still set, because ParentForm climbs that chain
  // to find the form. Otherwise the form's pActive_ could keep pointing at a destroyed control.
  if (TForm* f = ParentForm()) f->Forget(this);
  // Children are not owned: they are only cut loose, become roots of their own and get no Parent
  // notice.
  for (TControl* c : aChildren_) c->pParent_ = nullptr;
  if (pParent_) std::erase(pParent_->aChildren_, this);
}

void TControl::SetBounds(int l, int t, int w, int h) {
  // Setting equal bounds does nothing, so a backend that reports a widget's geometry back causes
  // no further round of notices.
  if (l == iLeft_ && t == iTop_ && w == iWidth_ && h == iHeight_) return;
  // Must be worked out before the fields below are overwritten.
  bool boSized = w != iWidth_ || h != iHeight_;
  iLeft_ = l;
  iTop_ = t;
  iWidth_ = w;
  iHeight_ = h;
  Changed(TChange::Bounds);
  // A pure move skips this: child positions are relative to the parent, so only a new size affects
  // alClient children. Nested alClient controls follow through their own SetBounds.
  if (boSized) AlignChildren();
}

void TControl::SetAlign(TAlign a) {
  iAlign_ = a;
  // Without a parent only the setting is stored; SetParent applies it later.
  if (a == alClient && pParent_) SetBounds(0, 0, pParent_->ClientWidth(), pParent_->ClientHeight());
}

void TControl::AlignChildren() {
  for (TControl* c : aChildren_)
    if (c->iAlign_ == alClient) c->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TControl::SetEnabled(bool b) {
  if (b == boEnabled_) return;
  boEnabled_ = b;
  Changed(TChange::Enabled);
}

void TControl::SetVisible(bool b) {
  if (b == boVisible_) return;
  boVisible_ = b;
  Changed(TChange::Visible);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->pParent_)
    if (!c->boVisible_) return false;
  return true;
}

// Climbs from the control to its root and fails at the first hidden or disabled link. The loop
// leaves c on the root itself, which is then checked for the form's input lock. A control without
// any form can pass here, though CanFocus refuses it.
bool TControl::CanUserInput() const {
  const TControl* c = this;
  for (;; c = c->pParent_) {
    if (!c->boVisible_ || !c->boEnabled_) return false;
    if (!c->pParent_) break;
  }
  const auto* f = dynamic_cast<const TForm*>(c);
  return !(f && f->boKeineEingabe);
}

void TControl::SetCaption(const std::string& s) {
  if (s == sCaption_) return;
  sCaption_ = s;
  Changed(TChange::Caption);
}

void TControl::SetParent(TControl* p) {
  if (p == pParent_) return;
  // Forget needs the old parent chain, so it comes before the unlinking. The focus is lost even
  // when the new parent belongs to the same form, and OnExit does not run.
  if (TForm* f = ParentForm()) f->Forget(this);
  if (pParent_) std::erase(pParent_->aChildren_, this);
  pParent_ = p;
  if (p) p->aChildren_.push_back(this);
  Changed(TChange::Parent);
  // Comes last so that the Bounds notice follows the Parent notice and the size is that of the new
  // parent.
  if (p && iAlign_ == alClient) SetBounds(0, 0, p->ClientWidth(), p->ClientHeight());
}

// The climb starts at the control itself, so a form without a parent returns itself.
TForm* TControl::ParentForm() {
  TControl* c = this;
  while (c->pParent_) c = c->pParent_;
  return dynamic_cast<TForm*>(c);
}

bool TControl::CanFocus() const {
  if (!CanUserInput()) return false;
  const TControl* c = this;
  while (c->pParent_) c = c->pParent_;
  return dynamic_cast<const TForm*>(c) != nullptr;
}

bool TControl::SetFocus() {
  if (!CanFocus()) return false;
  return ParentForm()->FocusControl(this);
}

bool TControl::Focused() const {
  const TControl* c = this;
  while (c->pParent_) c = c->pParent_;
  const TForm* f = dynamic_cast<const TForm*>(c);
  return f && f->ActiveControl() == this;
}

void TControl::UserEnter() {
  if (CanFocus()) ParentForm()->FocusControl(this);
}

void TControl::UserExit() {
  // With the focus, FocusControl(nullptr) runs OnExit as part of the switch; calling it here as
  // well would fire it twice. Without the focus the handler is called directly, with no input
  // check.
  if (Focused()) {
    ParentForm()->FocusControl(nullptr);
  } else if (OnExit) {
    OnExit(this);
  }
}

void TControl::UserClick() {
  if (CanUserInput() && OnClick) OnClick(this);
}

void TControl::UserMouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (CanUserInput() && OnMouseDown) OnMouseDown(this, b, s, x, y);
}

void TControl::UserMouseMove(TShiftState s, int x, int y) {
  if (CanUserInput() && OnMouseMove) OnMouseMove(this, s, x, y);
}

void TControl::UserMouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (CanUserInput() && OnMouseUp) OnMouseUp(this, b, s, x, y);
}

void TControl::UserMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::UserKeyDown(Word& key, TShiftState s) {
  if (CanUserInput() && OnKeyDown) OnKeyDown(this, key, s);
}

void TControl::UserKeyUp(Word& key, TShiftState s) {
  if (CanUserInput() && OnKeyUp) OnKeyUp(this, key, s);
}

// ---------------------------------------------------------------- TForm

TForm::TForm() { SetVisible(false); }

// For a root form, the base destructor that runs next no longer finds a TForm in this object, so
// Forget is not reached from there.
TForm::~TForm() { pActive_ = nullptr; }

// Clears the focus when c is the focused control or one of its ancestors: removing a panel also
// takes the focus from an edit inside it. No OnExit and no Focus notice is sent, since c may be in
// the middle of its destruction.
void TForm::Forget(TControl* c) {
  if (!c || !pActive_) return;
  for (TControl* a = pActive_; a; a = a->pParent_) {
    if (a == c) {
      pActive_ = nullptr;
      return;
    }
  }
}

// The new control becomes active before the old one's OnExit runs. Example: focus goes from A to B
// and A's OnExit calls A.SetFocus. The nested call sees B active, skips B's OnExit because
// boSwitching_ is set, makes A active again and fires its OnEnter. The outer call then finds A
// instead of B and returns false without a second notice.
bool TForm::FocusControl(TControl* c) {
  if (c == pActive_) return true;
  // A null c is allowed and means that no control has the focus.
  if (c && (!c->CanFocus() || c->ParentForm() != this)) return false;
  TControl* pOld = pActive_;
  pActive_ = c;
  // While the old control's OnExit runs, the new one has not been entered: a
  // SetFocus from inside the handler does not fire the new one's OnExit.
  if (pOld && !boSwitching_) {
    boSwitching_ = true;
    if (pOld->OnExit) pOld->OnExit(pOld);
    boSwitching_ = false;
    if (pActive_ != c) return false;  // the handler moved the focus itself
  }
  Changed(TChange::Focus);
  if (c && c->OnEnter) c->OnEnter(c);
  // OnEnter may have moved the focus on, so the result is read afresh.
  return pActive_ == c;
}

Word TForm::UserKeyDown(Word key, TShiftState s) {
  if (!CanUserInput()) return 0;
  // The handler gets a reference to the local key, so zeroing it stops the key here and makes the
  // return value 0.
  if (KeyPreview && OnKeyDown) OnKeyDown(this, key, s);
  // pActive_ is read after the preview handler: if that moved the focus, the key goes to the newly
  // focused control.
  if (key != 0 && pActive_) pActive_->UserKeyDown(key, s);
  return key;
}

void TForm::UserDeactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

Word TForm::UserKeyUp(Word key, TShiftState s) {
  if (!CanUserInput()) return 0;
  if (KeyPreview && OnKeyUp) OnKeyUp(this, key, s);
  if (key != 0 && pActive_) pActive_->UserKeyUp(key, s);
  return key;
}

// ---------------------------------------------------------------- TEdit

void TEdit::SetText(const std::string& s) {
  // An equal text returns early and so keeps cursor, selection and undo memory. MaxLength and
  // digits-only mode are not applied to texts set by code.
  if (s == sText_) return;
  sText_ = s;
  boCanUndo_ = false;
  iSelStart_ = 0;
  iSelLength_ = 0;
  Changed(TChange::Text);
  if (OnChange) OnChange(this);
}

void TEdit::Undo() {
  if (!boCanUndo_) return;
  // The swap keeps the undone text for the next call, and boCanUndo_ stays true. After "12" was
  // edited to "123", Undo shows "12" and holds "123"; a second Undo shows "123" again.
  std::swap(sText_, sUndo_);
  iSelStart_ = static_cast<int>(sText_.size());
  iSelLength_ = 0;
  Changed(TChange::Text);
  if (OnChange) OnChange(this);
}

void TEdit::SetMaxLength(int n) {
  // Negative values become 0, which means no limit. A text already longer is not cut.
  iMaxLength_ = std::max(0, n);
  Changed(TChange::Style);
}

void TEdit::SetNumbersOnly(bool b) {
  boNumbersOnly_ = b;
  Changed(TChange::Style);
}

void TEdit::SetReadOnly(bool b) {
  boReadOnly_ = b;
  Changed(TChange::Style);
}

void TEdit::SetSelStart(int i) {
  iSelStart_ = std::clamp(i, 0, static_cast<int>(sText_.size()));
  iSelLength_ = 0;
  Changed(TChange::Selection);
}

void TEdit::SetSelLength(int n) {
  // iSelStart_ never exceeds the text size, so the upper bound cannot go negative, which
  // std::clamp requires. Methods that change sText_ reset the cursor and selection to keep this
  // true.
  iSelLength_ = std::clamp(n, 0, static_cast<int>(sText_.size()) - iSelStart_);
  Changed(TChange::Selection);
}

void TEdit::SelectAll() {
  iSelStart_ = 0;
  iSelLength_ = static_cast<int>(sText_.size());
  Changed(TChange::Selection);
}

void TEdit::UserSelect(int start, int len) {
  iSelStart_ = std::clamp(start, 0, static_cast<int>(sText_.size()));
  iSelLength_ = std::clamp(len, 0, static_cast<int>(sText_.size()) - iSelStart_);
  Changed(TChange::Selection);
}

// One user edit: the previous text becomes the undo memory.
void TEdit::UserReplace(const std::string& sNew, int iCursor) {
  if (sNew == sText_) {
    // The text stays but the selection does not: "1" selected and "1" typed
    // leaves the cursor after it, so that a "6" typed next gives "16", not "6".
    iSelStart_ = std::clamp(iCursor, 0, static_cast<int>(sText_.size()));
    iSelLength_ = 0;
    Changed(TChange::Selection);
    return;
  }
  sUndo_ = sText_;
  boCanUndo_ = true;
  sText_ = sNew;
  iSelStart_ = std::clamp(iCursor, 0, static_cast<int>(sText_.size()));
  iSelLength_ = 0;
  Changed(TChange::Text);
  if (OnChange) OnChange(this);
}

void TEdit::UserKeyPress(char c) {
  if (!CanUserInput()) return;
  // The handler may change c through its reference; the checks below judge the changed character.
  if (OnKeyPress) OnKeyPress(this, c);
  if (c == 0 || boReadOnly_) return;
  // Copied only after the handler, which may itself have set the text or moved the cursor.
  std::string s = sText_;
  if (c == '\b') {
    if (iSelLength_ > 0) {
      s.erase(iSelStart_, iSelLength_);
      UserReplace(s, iSelStart_);
    } else if (iSelStart_ > 0) {
      // With "abc" and the cursor at 2, this removes the "b" and leaves the cursor at 1. At
      // position 0 nothing happens.
      s.erase(iSelStart_ - 1, 1);
      UserReplace(s, iSelStart_ - 1);
    }
    return;
  }
  // The cast matters where char is signed: bytes from 128 up, as in UTF-8 text, would be negative
  // and be refused here.
  if (static_cast<unsigned char>(c) < 32) return;  // other control characters type nothing
  if (boNumbersOnly_ && !std::isdigit(static_cast<unsigned char>(c))) return;
  // The selection is replaced, so its length is free again. With a limit of 3 and "123", one
  // selected character gives 3 - 1 + 1 = 3 and is accepted; without a selection it is 4 and
  // refused.
  if (iMaxLength_ > 0 && static_cast<int>(s.size()) - iSelLength_ + 1 > iMaxLength_) return;
  s.replace(iSelStart_, iSelLength_, 1, c);
  UserReplace(s, iSelStart_ + 1);
}

void TEdit::UserTypeText(const std::string& s) {
  // Refused characters are skipped one by one: "1a2" typed into an empty digits-only field gives
  // "12", while UserSetText refuses that text as a whole.
  for (char c : s) UserKeyPress(c);
}

void TEdit::UserSetText(const std::string& s) {
  if (!CanUserInput() || boReadOnly_) return;
  // all_of is true for an empty text, so a digits-only field can still be cleared.
  if (boNumbersOnly_ && !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return;
  std::string t = s;
  if (iMaxLength_ > 0 && static_cast<int>(t.size()) > iMaxLength_) t.resize(iMaxLength_);
  UserReplace(t, static_cast<int>(t.size()));
}

void TEdit::UserDelete() {
  if (!CanUserInput() || boReadOnly_) return;
  std::string t = sText_;
  if (iSelLength_ > 0) {
    t.erase(iSelStart_, iSelLength_);
  } else if (iSelStart_ < static_cast<int>(t.size())) {
    t.erase(iSelStart_, 1);
  }
  // At the end of the text with nothing selected, t is unchanged, and UserReplace then sends only
  // a Selection notice: no OnChange, no new undo step.
  UserReplace(t, iSelStart_);
}

// ---------------------------------------------------------------- TComboBox

void TComboBox::AddItem(const std::string& s) { InsertItem(ItemCount(), s); }

void TComboBox::InsertItem(int i, const std::string& s) {
  i = std::clamp(i, 0, ItemCount());
  aItems_.insert(aItems_.begin() + i, s);
  // Keeps the same item selected: with index 2 selected, an insert at 2 moves it to 3. No
  // selection (-1) is never >= i, as i is at least 0.
  if (iItemIndex_ >= i) ++iItemIndex_;
  Changed(TChange::Items);
}

void TComboBox::DeleteItem(int i) {
  if (i < 0 || i >= ItemCount()) return;
  aItems_.erase(aItems_.begin() + i);
  // With typed text that matches no item, iItemIndex_ is -1, neither branch applies, and the text
  // stays.
  if (iItemIndex_ == i) {
    iItemIndex_ = -1;
    sText_.clear();
  } else if (iItemIndex_ > i) {
    --iItemIndex_;
  }
  Changed(TChange::Items);
}

void TComboBox::ClearItems() {
  aItems_.clear();
  iItemIndex_ = -1;
  sText_.clear();
  Changed(TChange::Items);
}

void TComboBox::SetItems(const std::vector<std::string>& a) {
  aItems_ = a;
  iItemIndex_ = -1;
  sText_.clear();
  Changed(TChange::Items);
}

void TComboBox::SetItem(int i, const std::string& s) {
  if (i < 0 || i >= ItemCount()) return;
  aItems_[i] = s;
  if (iItemIndex_ == i) sText_ = s;
  Changed(TChange::Items);
}

int TComboBox::IndexOf(const std::string& s) const {
  auto it = std::find(aItems_.begin(), aItems_.end(), s);
  return it == aItems_.end() ? -1 : static_cast<int>(it - aItems_.begin());
}

void TComboBox::SetItemIndex(int i) {
  if (i < 0 || i >= ItemCount()) i = -1;
  iItemIndex_ = i;
  sText_ = i >= 0 ? aItems_[i] : std::string();
  Changed(TChange::Value);
}

void TComboBox::SetText(const std::string& s) {
  int i = IndexOf(s);
  // A pure list cannot show a text that is not an item, so an unknown text clears the selection
  // and the shown text.
  if (iStyle_ == csDropDownList && i < 0) {
    SetItemIndex(-1);
    return;
  }
  // Either the first matching item, when the list has duplicates, or -1 for free text.
  iItemIndex_ = i;
  sText_ = s;
  Changed(TChange::Value);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  iStyle_ = s;
  Changed(TChange::Style);
}

void TComboBox::UserSelect(int i) {
  if (!CanUserInput() || i < 0 || i >= ItemCount()) return;
  iItemIndex_ = i;
  sText_ = aItems_[i];
  Changed(TChange::Value);
  if (OnChange) OnChange(this);
}

void TComboBox::UserTypeText(const std::string& s) {
  if (!CanUserInput() || iStyle_ != csDropDown) return;
  sText_ = s;
  iItemIndex_ = IndexOf(s);
  Changed(TChange::Value);
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- others

void TCheckBox::SetChecked(bool b) {
  if (b == boChecked_) return;
  boChecked_ = b;
  Changed(TChange::Value);
  if (OnClick) OnClick(this);
}

void TCheckBox::UserClick() {
  // SetChecked fires OnClick itself, so the base UserClick is not called; doing both would fire it
  // twice.
  if (CanUserInput()) SetChecked(!boChecked_);
}

void TButton::SetImageIndex(int i) {
  if (i == iImageIndex_) return;
  iImageIndex_ = i;
  Changed(TChange::Style);
}

void TLabel::SetFontColor(TColor c) {
  if (c == iFontColor_) return;
  iFontColor_ = c;
  Changed(TChange::Style);
}

void TLabel::SetFontBold(bool b) {
  if (b == boFontBold_) return;
  boFontBold_ = b;
  Changed(TChange::Style);
}

void TProgressBar::SetMin(int i) {
  iMin_ = i;
  // Min pushes Max along so that Min <= Max holds, which std::clamp needs. From 0 .. 100,
  // SetMin(150) gives 150 .. 150 and position 150.
  if (iMax_ < iMin_) iMax_ = iMin_;
  iPosition_ = std::clamp(iPosition_, iMin_, iMax_);
  Changed(TChange::Value);
}

void TProgressBar::SetMax(int i) {
  iMax_ = i;
  // The mirror case: a Max below Min pulls Min down with it.
  if (iMin_ > iMax_) iMin_ = iMax_;
  iPosition_ = std::clamp(iPosition_, iMin_, iMax_);
  Changed(TChange::Value);
}

void TProgressBar::SetPosition(int i) {
  i = std::clamp(i, iMin_, iMax_);
  if (i == iPosition_) return;
  iPosition_ = i;
  Changed(TChange::Value);
}

void TRadioGroup::SetItems(const std::vector<std::string>& a) {
  aItems_ = a;
  if (iItemIndex_ >= static_cast<int>(aItems_.size())) iItemIndex_ = -1;
  Changed(TChange::Items);
}

void TRadioGroup::SetItem(int i, const std::string& s) {
  if (i < 0 || i >= static_cast<int>(aItems_.size())) return;
  aItems_[i] = s;
  Changed(TChange::Items);
}

void TRadioGroup::SetItemIndex(int i) {
  if (i < 0 || i >= static_cast<int>(aItems_.size())) i = -1;
  if (i == iItemIndex_) return;
  iItemIndex_ = i;
  Changed(TChange::Value);
  // Clearing the choice with -1 sends the Value notice but no OnClick, as no button gets checked.
  if (i >= 0 && OnClick) OnClick(this);
}

void TRadioGroup::SetColumns(int n) {
  iColumns_ = std::max(1, n);
  Changed(TChange::Style);
}

void TRadioGroup::UserSelect(int i) {
  // Picking the current item again does nothing here, whereas the combo box fires OnChange for it.
  if (!CanUserInput() || i < 0 || i >= static_cast<int>(aItems_.size()) || i == iItemIndex_) return;
  iItemIndex_ = i;
  Changed(TChange::Value);
  if (OnClick) OnClick(this);
}

int TTabSheet::PageIndex() const {
  auto* pc = dynamic_cast<const TPageControl*>(Parent());
  return pc ? pc->IndexOfPage(this) : -1;
}

void TPageControl::AddPage(TTabSheet* p) {
  // Listed before it is parented, so a handler of the sheet's Parent notice already gets a valid
  // PageIndex.
  aPages_.push_back(p);
  p->SetParent(this);
  // The first page becomes the active one without a Value notice of its own; the Items notice
  // below covers it.
  if (iActive_ < 0) iActive_ = 0;
  Changed(TChange::Items);
}

TTabSheet* TPageControl::Page(int i) const {
  return i >= 0 && i < PageCount() ? aPages_[i] : nullptr;
}

int TPageControl::IndexOfPage(const TTabSheet* p) const {
  for (int i = 0; i < PageCount(); ++i)
    if (aPages_[i] == p) return i;
  return -1;
}

void TPageControl::SetActivePageIndex(int i) {
  // An invalid index leaves the active page alone, so SetActivePage with a sheet that is not
  // listed has no effect.
  if (i < 0 || i >= PageCount() || i == iActive_) return;
  iActive_ = i;
  Changed(TChange::Value);
}

void TPageControl::UserSelectPage(int i) {
  if (!CanUserInput() || i < 0 || i >= PageCount() || i == iActive_) return;
  iActive_ = i;
  Changed(TChange::Value);
  if (OnChange) OnChange(this);
}

TImage::TImage() {
  // Capturing this is sound because controls cannot be copied and the canvas is a member of the
  // image.
  canvas_.OnDrawn = [this] { Changed(TChange::Canvas); };
}

void TImage::NewBitmap(int w, int h) {
  // SetSize keeps the overlapping pixels; going through 0 x 0 first leaves no overlap, so the new
  // bitmap is all white.
  canvas_.SetSize(0, 0);
  canvas_.SetSize(w, h);
}

void TTimer::SetInterval(uint32_t ms) {
  // An interval of 0 is stored too; Fire then does nothing even while the timer is enabled.
  if (ms == iInterval_) return;
  iInterval_ = ms;
  Changed(TChange::Timer);
}

void TTimer::SetEnabled(bool b) {
  if (b == boEnabled_) return;
  boEnabled_ = b;
  Changed(TChange::Timer);
}
