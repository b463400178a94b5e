// The control model: small plain classes standing in for the window library's
// controls, with the properties and events the program uses. The main window owns
// one object per control; tests drive these objects directly, and the Qt backend
// (qt/binder.h) mirrors them onto real widgets.
//
// Two kinds of access:
//  - code API (SetText, SetItemIndex, SetChecked, Click, ...): what the program
//    does; it follows the window library's rules for which events fire;
//  - user API (User...): what an operator does with keyboard and mouse; the Qt
//    backend and tests call it. It is ignored while the control cannot take input
//    (disabled or hidden, itself or a parent).
//
// Every property change (code or user API) calls OnModelChanged with the aspect
// that changed, so the backend mirrors it without polling; the backend ignores
// a change its widget already shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_index.h"
#include "platform/services.h"

// ---------------------------------------------------------------- basic types

using Word = uint16_t;

// Colours as the window library stores them: 0x00BBGGRR.
using TColor = uint32_t;
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr uint8_t GetRValue(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clYellow = RGBColor(255, 255, 0);
// The window's text colour (a label's default).
constexpr TColor clWindowText = clBlack;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Right and bottom are exclusive, as the window library's rectangles are.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

// Shift state: a set of flags.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual-key codes of the keys the program looks at. Letters and digits are
// their upper-case ASCII codes ('A' = 65, '0' = 48).
constexpr Word VK_BACK = 8;
constexpr Word VK_TAB = 9;
constexpr Word VK_RETURN = 13;
constexpr Word VK_SHIFT = 16;
constexpr Word VK_CONTROL = 17;
constexpr Word VK_MENU = 18;  // Alt
constexpr Word VK_ESCAPE = 27;
constexpr Word VK_SPACE = 32;
constexpr Word VK_PRIOR = 33;  // Page Up
constexpr Word VK_NEXT = 34;   // Page Down
constexpr Word VK_END = 35;
constexpr Word VK_HOME = 36;
constexpr Word VK_LEFT = 37;
constexpr Word VK_UP = 38;
constexpr Word VK_RIGHT = 39;
constexpr Word VK_DOWN = 40;
constexpr Word VK_INSERT = 45;
constexpr Word VK_DELETE = 46;
constexpr Word VK_NUMPAD0 = 96;  // keypad 0 .. 9 are 96 .. 105
constexpr Word VK_MULTIPLY = 106;
constexpr Word VK_ADD = 107;
constexpr Word VK_SEPARATOR = 108;
constexpr Word VK_SUBTRACT = 109;
constexpr Word VK_DECIMAL = 110;
constexpr Word VK_DIVIDE = 111;
constexpr Word VK_F1 = 112;  // F1 .. F12 are 112 .. 123
constexpr Word VK_F3 = 114;
constexpr Word VK_F8 = 119;
constexpr Word VK_F9 = 120;
constexpr Word VK_F12 = 123;

class TObject;
class TControl;
class TForm;

// Event types, with the parameters the window library passes.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// What changed, for the backend's mirror.
enum class TChange {
  Bounds,     // Left/Top/Width/Height
  Enabled,
  Visible,
  Caption,    // caption of a button, label, panel, group, sheet, form
  Text,       // text of an edit, memo or combo box
  Selection,  // SelStart/SelLength
  Items,      // item list of a combo box or radio group
  Value,      // ItemIndex, Checked, Position, Min/Max, ActivePageIndex
  Style,      // MaxLength, NumbersOnly, ReadOnly, combo style, WordWrap, font, ImageIndex
  Canvas,     // the bitmap of an image was drawn on or resized
  Timer,      // Interval or Enabled of a timer
  Focus,      // the form's active control
  Parent,     // the control moved to another parent
};

// ---------------------------------------------------------------- components

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  std::string Name;

  int Tag() const { return iTag_; }
  void SetTag(int i) { iTag_ = i; }  // data only: nothing to mirror

  // Set by the backend's mirror; called after each code change.
  std::function<void(TChange)> OnModelChanged;

 protected:
  void Changed(TChange c) {
    if (OnModelChanged) OnModelChanged(c);
  }

 private:
  int iTag_ = 0;
};

// ---------------------------------------------------------------- controls

class TControl : public TComponent {
 public:
  TControl() = default;
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Geometry in pixels, relative to the parent's client area.
  int Left() const { return iLeft_; }
  int Top() const { return iTop_; }
  int Width() const { return iWidth_; }
  int Height() const { return iHeight_; }
  void SetBounds(int l, int t, int w, int h);
  void SetLeft(int l) { SetBounds(l, iTop_, iWidth_, iHeight_); }
  void SetTop(int t) { SetBounds(iLeft_, t, iWidth_, iHeight_); }
  void SetWidth(int w) { SetBounds(iLeft_, iTop_, w, iHeight_); }
  void SetHeight(int h) { SetBounds(iLeft_, iTop_, iWidth_, h); }
  int ClientWidth() const { return iWidth_; }
  int ClientHeight() const { return iHeight_; }
  // alClient: the control fills its parent and follows the parent's size.
  enum TAlign { alNone, alClient };
  TAlign Align() const { return iAlign_; }
  void SetAlign(TAlign a);

  bool Enabled() const { return boEnabled_; }
  void SetEnabled(bool b);
  bool Visible() const { return boVisible_; }
  void SetVisible(bool b);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and all parents visible (a form counts once it is shown).
  bool Showing() const;
  // Enabled, itself and all parents, and showing: only then does user input arrive.
  bool CanUserInput() const;

  const std::string& Caption() const { return sCaption_; }
  void SetCaption(const std::string& s);

  // Parent: optional; a control without parent is simply not part of a window.
  TControl* Parent() const { return pParent_; }
  void SetParent(TControl* p);
  const std::vector<TControl*>& Controls() const { return aChildren_; }
  // The form at the root of the parent chain, or nullptr.
  TForm* ParentForm();

  // Focus. CanFocus: showing, enabled (with parents) and on a shown form.
  bool CanFocus() const;
  // Gives the keyboard focus; false (and nothing happens) when the control
  // cannot take it, where the window library would raise an error.
  bool SetFocus();
  bool Focused() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseLeave;

  // --- user API ---
  // The operator moves the focus here: the previous control's OnExit, then OnEnter.
  void UserEnter();
  // The operator leaves the control (focus goes elsewhere): OnExit.
  void UserExit();
  virtual void UserClick();
  void UserMouseDown(TMouseButton b, TShiftState s, int x, int y);
  void UserMouseMove(TShiftState s, int x, int y);
  void UserMouseUp(TMouseButton b, TShiftState s, int x, int y);
  // The pointer left the control. Not input: it arrives also when disabled.
  void UserMouseLeave();
  // A key reaches the focused control (after the form's preview): OnKeyDown.
  void UserKeyDown(Word& key, TShiftState s);
  void UserKeyUp(Word& key, TShiftState s);

 protected:
  // Called after the control's size changed (children with alClient follow).
  void AlignChildren();

 private:
  friend class TForm;
  int iLeft_ = 0, iTop_ = 0, iWidth_ = 0, iHeight_ = 0;
  TAlign iAlign_ = alNone;
  bool boEnabled_ = true;
  bool boVisible_ = true;
  std::string sCaption_;
  TControl* pParent_ = nullptr;
  std::vector<TControl*> aChildren_;
};

// The window: the root of a control tree, keeps the focus and sees every key
// first (the program's window previews keys).
class TForm : public TControl {
 public:
  // While set, the form takes no user input: a long operation handles the
  // window's events meanwhile, and nothing may start or change under it.
  bool boKeineEingabe = false;
  TForm();
  ~TForm() override;

  TControl* ActiveControl() const { return pActive_; }
  // Moves the focus; the previous control's OnExit runs first, and if it moves
  // the focus itself (gives it back), that wins. Returns whether c has the focus.
  bool FocusControl(TControl* c);

  bool KeyPreview = true;
  // Another window became active (a modal box, another program): key releases
  // and mouse releases now go elsewhere.
  TNotifyEvent OnDeactivate;

  // --- user API ---
  // A key pressed: the form's OnKeyDown first, then (if the key was not zeroed)
  // the focused control's OnKeyDown. Returns the key as the handlers left it
  // (0: swallowed). Text editing is not done here but by the edit's own user
  // API (UserKeyPress, UserDelete), which the backend calls for typed keys.
  Word UserKeyDown(Word key, TShiftState s);
  Word UserKeyUp(Word key, TShiftState s);
  void UserDeactivate();

 private:
  friend class TControl;
  void Forget(TControl* c);  // a control is destroyed or leaves the form
  TControl* pActive_ = nullptr;
  bool boSwitching_ = false;
};

// Single-line edit field.
class TEdit : public TControl {
 public:
  const std::string& Text() const { return sText_; }
  // Code set: fires OnChange when the text differs, clears the undo memory.
  void SetText(const std::string& s);

  bool CanUndo() const { return boCanUndo_; }
  // One level: restores the text before the last user edit (and fires OnChange);
  // a second Undo redoes it, as the window library's edit does.
  void Undo();
  void ClearUndo() { boCanUndo_ = false; }

  int MaxLength() const { return iMaxLength_; }  // 0 = no limit
  void SetMaxLength(int n);
  bool NumbersOnly() const { return boNumbersOnly_; }
  void SetNumbersOnly(bool b);
  bool ReadOnly() const { return boReadOnly_; }
  void SetReadOnly(bool b);

  int SelStart() const { return iSelStart_; }
  int SelLength() const { return iSelLength_; }
  void SetSelStart(int i);
  void SetSelLength(int n);
  void SelectAll();
  std::string SelText() const { return sText_.substr(iSelStart_, iSelLength_); }

  TNotifyEvent OnChange;

  // --- user API (each is one undo step) ---
  // One typed character at the cursor, replacing the selection; OnKeyPress first
  // (it may zero or change the key). Refused: non-digits in digits-only mode,
  // beyond MaxLength. Backspace ('\b') deletes.
  void UserKeyPress(char c);
  void UserTypeText(const std::string& s);  // UserKeyPress per character
  // The whole text replaced at once (paste over all, or the backend's widget
  // edited); refused in digits-only mode when not all digits, cut to MaxLength.
  void UserSetText(const std::string& s);
  void UserSelect(int start, int len);
  // The Delete key: the selection, or the character after the cursor.
  void UserDelete();

 private:
  void UserReplace(const std::string& sNew, int iCursor);
  std::string sText_;
  std::string sUndo_;
  bool boCanUndo_ = false;
  int iMaxLength_ = 0;
  bool boNumbersOnly_ = false;
  bool boReadOnly_ = false;
  int iSelStart_ = 0;
  int iSelLength_ = 0;
};

// Multi-line text. The text is held as one string with two-character line breaks
// ("\r\n"), so character offsets (SelStart) count a line break as 2, as the job
// interpreter's offset bookkeeping expects. Offsets are byte offsets into that
// UTF-8 string. Line starts are kept in a vector rebuilt lazily after a change,
// so a 1,000,000-line job costs about 1.3 times its text.
class TMemo : public TControl {
 public:
  TMemo();

  const std::string& Text() const { return p_->s; }
  // Code set; "\n" and "\r\n" both accepted, stored as "\r\n". Fires OnChange
  // when the text differs. Selection goes to 0.
  void SetText(std::string_view s);
  // The same for a text whose breaks are already "\r\n" throughout (checked):
  // the memo takes the string over instead of copying it.
  void TakeText(std::string&& s);
  // The same with the text's line starts, found where the text was made (a
  // job read off the window's thread): aLineStart[0] is 0, then the offset
  // after each "\n". Taking it costs nothing on the caller's thread.
  void TakeText(std::string&& s, TLineIndex&& aLineStart);
  // Those line starts of a text.
  static TLineIndex LineStartsOf(std::string_view s);
  // Shows the other memo's text; both keep one copy until either is edited.
  void ShareText(const TMemo& other);

  // Lines: a final line break does not start another line (as the window
  // library counts); an empty memo has 0 lines.
  int LineCount() const;
  std::string_view Line(int n) const;  // without line break; empty when out of range
  // Offset of the first character of line n; n = LineCount() gives the end.
  size_t LineStart(int n) const;
  // Line of a character offset (0 .. LineCount()-1; 0 when empty).
  int LineOfOffset(size_t iOffset) const;
  // Number of lines counting an empty line after a final line break (the backend
  // mirrors exactly this many text blocks).
  int RawLineCount() const;

  void Add(std::string_view sLine);
  void Insert(int n, std::string_view sLine);
  void Delete(int n);
  void Clear() { SetText(""); }
  std::vector<std::string> LinesAsVector() const;
  void SetLines(const std::vector<std::string>& a);

  // Counts the changes of the text, for results kept from it.
  uint32_t TextStand() const { return iTextStand_; }
  // Bytes of text and line index this memo keeps resident.
  size_t HeldBytes() const;
  // The same for several memos, a text they share counted once.
  static size_t HeldBytesOf(std::initializer_list<const TMemo*> a);

  size_t SelStart() const { return iSelStart_; }
  size_t SelLength() const { return iSelLength_; }
  void SetSelStart(size_t i);  // also sets the length to 0, as the library does
  void SetSelLength(size_t n);
  void SelectRange(size_t iStart, size_t iLen);
  std::string SelText() const { return p_->s.substr(iSelStart_, iSelLength_); }
  void SetSelText(std::string_view s);  // replace the selection; cursor after it
  void ClearSelection() { SetSelText(""); }
  void SelectAll() { SelectRange(0, p_->s.size()); }

  void CopyToClipboard(IClipboard& c) const;
  void CutToClipboard(IClipboard& c);
  void PasteFromClipboard(IClipboard& c);

  bool ReadOnly() const { return boReadOnly_; }
  void SetReadOnly(bool b);
  bool WordWrap() const { return boWordWrap_; }
  void SetWordWrap(bool b);
  // False: the selection stays visible without focus (the job memo's setting).
  bool HideSelection() const { return boHideSelection_; }
  void SetHideSelection(bool b);
  // Edited (typed, cut, pasted, a selection replaced) since the text was last
  // set whole; the program clears it when it has saved the text.
  bool Modified() const { return boModified_; }
  void SetModified(bool b) { boModified_ = b; }

  TNotifyEvent OnChange;

  // --- user API ---
  // Replace iLen characters at iStart (the backend's widget was edited).
  void UserReplace(size_t iStart, size_t iLen, std::string_view s);
  void UserSelect(size_t iStart, size_t iLen);
  void UserSetText(std::string_view s);

 private:
  void Replace(size_t iStart, size_t iLen, std::string_view s);
  void TextChanged(bool boLinesKept = false);
  void BuildLines() const;
  // The text with its lazily built line starts; shared between memos showing
  // the same text (a loaded job is in the editor and the job memo at once).
  struct TText {
    std::string s;
    TLineIndex aLineStart;  // start offset of each raw line
    bool boLinesValid = false;
  };
  std::string& Own();  // the text for a change: copied first while shared
  void Adopt(std::string&& s, TLineIndex* pLineStart = nullptr);
  std::shared_ptr<TText> p_;
  uint32_t iTextStand_ = 0;
  size_t iSelStart_ = 0;
  size_t iSelLength_ = 0;
  bool boReadOnly_ = false;
  bool boWordWrap_ = false;
  bool boHideSelection_ = true;
  bool boModified_ = false;
};

// Behaves as a memo here; formatting is not used.
class TRichEdit : public TMemo {};

// Drop-down list whose items the program edits at run time.
class TComboBox : public TControl {
 public:
  enum TComboBoxStyle { csDropDown, csDropDownList };

  const std::vector<std::string>& Items() const { return aItems_; }
  int ItemCount() const { return static_cast<int>(aItems_.size()); }
  void AddItem(const std::string& s);
  void InsertItem(int i, const std::string& s);
  // The selected item keeps its selection when others move; deleting it leaves
  // no selection (ItemIndex -1, Text empty).
  void DeleteItem(int i);
  void ClearItems();
  void SetItems(const std::vector<std::string>& a);  // no selection afterwards
  // Changes an item's text in place (the language switch); a selected item stays
  // selected and the shown text follows.
  void SetItem(int i, const std::string& s);
  int IndexOf(const std::string& s) const;  // exact match, -1 when absent

  int ItemIndex() const { return iItemIndex_; }
  // Code set: does not fire OnChange. Out of range gives -1 (nothing selected).
  void SetItemIndex(int i);
  // The shown text: the selected item, or what was typed or set.
  const std::string& Text() const { return sText_; }
  // Code set of the shown text: selects an item of exactly that text, else none.
  // Does not fire OnChange.
  void SetText(const std::string& s);

  TComboBoxStyle Style() const { return iStyle_; }
  void SetStyle(TComboBoxStyle s);

  TNotifyEvent OnChange;

  // --- user API ---
  // The operator picks item i from the list: OnChange, also for the same item.
  void UserSelect(int i);
  // The operator types into the box (csDropDown only): OnChange.
  void UserTypeText(const std::string& s);

 private:
  std::vector<std::string> aItems_;
  int iItemIndex_ = -1;
  std::string sText_;
  TComboBoxStyle iStyle_ = csDropDown;
};

class TCheckBox : public TControl {
 public:
  bool Checked() const { return boChecked_; }
  // Code set: fires OnClick when the state changes.
  void SetChecked(bool b);
  // --- user API: toggles and fires OnClick ---
  void UserClick() override;

 private:
  bool boChecked_ = false;
};

// Push button with a caption or a picture from the window's image list.
class TButton : public TControl {
 public:
  int ImageIndex() const { return iImageIndex_; }  // -1: caption only
  void SetImageIndex(int i);
  // Fires OnClick whatever the state: hidden or disabled buttons can be clicked
  // from code.
  void Click() {
    if (OnClick) OnClick(this);
  }

 private:
  int iImageIndex_ = -1;
};

class TLabel : public TControl {
 public:
  TColor FontColor() const { return iFontColor_; }
  void SetFontColor(TColor c);
  bool FontBold() const { return boFontBold_; }
  void SetFontBold(bool b);

 private:
  TColor iFontColor_ = clWindowText;
  bool boFontBold_ = false;
};

class TProgressBar : public TControl {
 public:
  int Min() const { return iMin_; }
  int Max() const { return iMax_; }
  int Position() const { return iPosition_; }
  void SetMin(int i);
  void SetMax(int i);
  // Clamped to Min .. Max.
  void SetPosition(int i);

 private:
  int iMin_ = 0;
  int iMax_ = 100;
  int iPosition_ = 0;
};

class TPanel : public TControl {};
class TGroupBox : public TControl {};

class TRadioGroup : public TControl {
 public:
  const std::vector<std::string>& Items() const { return aItems_; }
  void SetItems(const std::vector<std::string>& a);  // keeps ItemIndex if still valid
  void SetItem(int i, const std::string& s);
  int ItemIndex() const { return iItemIndex_; }
  // Code set: fires OnClick when the index changes (the window library clicks
  // the radio button it checks).
  void SetItemIndex(int i);
  int Columns() const { return iColumns_; }
  void SetColumns(int n);
  // --- user API: OnClick when the choice changes ---
  void UserSelect(int i);

 private:
  std::vector<std::string> aItems_;
  int iItemIndex_ = -1;
  int iColumns_ = 1;
};

class TTabSheet : public TControl {
 public:
  int PageIndex() const;
};

class TPageControl : public TControl {
 public:
  // Adds a sheet as the last page and makes the page control its parent.
  void AddPage(TTabSheet* p);
  int PageCount() const { return static_cast<int>(aPages_.size()); }
  TTabSheet* Page(int i) const;
  int IndexOfPage(const TTabSheet* p) const;
  int ActivePageIndex() const { return iActive_; }
  TTabSheet* ActivePage() const { return Page(iActive_); }
  // Code set: does not fire OnChange.
  void SetActivePageIndex(int i);
  void SetActivePage(TTabSheet* p) { SetActivePageIndex(IndexOfPage(p)); }

  TNotifyEvent OnChange;
  // --- user API: the operator clicks a tab: OnChange when the page changes ---
  void UserSelectPage(int i);

 private:
  std::vector<TTabSheet*> aPages_;
  int iActive_ = -1;
};

// Bitmap canvas of an image control.
//
// Drawing rules (the classic raster rules, reproduced exactly so that tests can
// check pixels):
//  - LineTo draws from PenPos to (x, y) and moves PenPos there. The pixels are
//    those of Bresenham's line along the major axis, end point excluded: for
//    step i = 0 .. n-1 of the major axis (n = |major distance|) the minor offset
//    is floor((2 i m + n) / 2n) with m = |minor distance|, i.e. i*m/n rounded,
//    halves away from the start. (0,0)->(4,2) sets (0,0) (1,1) (2,1) (3,2).
//  - Pen width w > 1: a round nib of diameter w is stamped at each of those
//    pixels; for even w its centre lies half a pixel up-left (w = 2 is a 2x2
//    square covering (x-1..x, y-1..y)); w = 3 is the 3x3 square, w >= 4 rounds
//    its corners.
//  - Pixels outside the bitmap are clipped; the line is clipped before stepping,
//    so far-away end points cost nothing.
//  - FillRect fills Left..Right-1 x Top..Bottom-1 with the brush colour.
class TCanvas {
 public:
  struct TPen {
    TColor Color = clBlack;
    int Width = 1;
  };
  struct TBrush {
    TColor Color = clWhite;
  };
  TPen Pen;
  TBrush Brush;

  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { penPos_ = p; }
  void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
  void LineTo(int x, int y);
  void FillRect(const TRect& r);
  // Every pixel that is c in the other canvas of the same size becomes c here
  // (a picture drawn in parts on canvases of their own, joined).
  void OverlayColor(const TCanvas& other, TColor c);

  int Width() const { return iWidth_; }
  int Height() const { return iHeight_; }
  // New size; the overlapping part keeps its pixels, new parts are white.
  void SetSize(int w, int h);
  TColor Pixel(int x, int y) const;  // clWhite outside
  void SetPixel(int x, int y, TColor c);
  const std::vector<TColor>& Pixels() const { return aPixels_; }  // row-major
  // Takes the pixels, pen and pen position of a copy drawn elsewhere (a
  // preview drawn off the window's thread); the size stays this canvas's, as
  // SetSize keeps pixels, should the view have been laid out anew meanwhile.
  void TakeDrawing(TCanvas&& c);

  // Called after drawing (the image control forwards it to the mirror).
  std::function<void()> OnDrawn;
  // While one is held, drawing calls OnDrawn no more; Flush and the release
  // call it once if anything was drawn meanwhile (a preview of a million
  // lines would otherwise ask for a repaint a million times).
  class TBatch {
   public:
    explicit TBatch(TCanvas& c) : c_(c) { ++c_.iBatch_; }
    ~TBatch() {
      --c_.iBatch_;
      Flush();
    }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;
    void Flush() {
      if (!c_.boUnreported_) return;
      c_.boUnreported_ = false;
      if (c_.OnDrawn) c_.OnDrawn();
    }

   private:
    TCanvas& c_;
  };

 private:
  void Plot(int x, int y);
  void DunneLinieInnen(int64_t x0, int64_t y0, int64_t n, int64_t m, int64_t iMaj, int64_t iMin);
  void Drawn() {
    if (iBatch_ > 0)
      boUnreported_ = true;
    else if (OnDrawn)
      OnDrawn();
  }
  int iBatch_ = 0;
  bool boUnreported_ = false;
  TPoint penPos_;
  int iWidth_ = 0;
  int iHeight_ = 0;
  std::vector<TColor> aPixels_;
};

class TImage : public TControl {
 public:
  TImage();
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }
  // A new bitmap of the given size (white).
  void NewBitmap(int w, int h);
  // Size of the bitmap (the picture), which may differ from the control's.
  void SetBitmapSize(int w, int h) { canvas_.SetSize(w, h); }

 private:
  TCanvas canvas_;
};

// Timer: the backend maps it to a real timer; tests call Fire() or use a loop
// of their own.
class TTimer : public TComponent {
 public:
  // Defaults as the window library's timer: 1000 ms, enabled.
  uint32_t Interval() const { return iInterval_; }
  void SetInterval(uint32_t ms);
  bool Enabled() const { return boEnabled_; }
  void SetEnabled(bool b);
  TNotifyEvent OnTimer;
  // One timer event, when enabled.
  void Fire() {
    if (boEnabled_ && iInterval_ > 0 && OnTimer) OnTimer(this);
  }

 private:
  uint32_t iInterval_ = 1000;
  bool boEnabled_ = true;
};
