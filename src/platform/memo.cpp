// The memo: one string with "\r\n" line breaks and a lazily rebuilt index of
// line starts. A 1,000,000-line job of 14 MB costs 14 MB of text plus about
// 2 MB of line starts; reading line n after the first rebuild is O(1). Memos showing
// the same text share it (copy on the first edit), so the job in both the
// editor and the job memo is held once.
#include <algorithm>
#include <cassert>

#include "platform/controls.h"

namespace {

constexpr std::string_view cCrLf = "\r\n";

// True when every break is "\r\n" already (no lone "\r" or "\n").
bool boNurCrLf(std::string_view s) {
  // Two memchr passes: about 10 ms for a 70 MB job.
  for (size_t i = s.find('\n'); i != std::string_view::npos; i = s.find('\n', i + 1))
    if (i == 0 || s[i - 1] != '\r') return false;
  for (size_t i = s.find('\r'); i != std::string_view::npos; i = s.find('\r', i + 1))
    if (i + 1 >= s.size() || s[i + 1] != '\n') return false;
  return true;
}

// "\n", "\r\n" and a lone "\r" all become "\r\n".
std::string NormaliseBreaks(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r') {
      r += cCrLf;
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      r += cCrLf;
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace

TLineIndex TMemo::LineStartsOf(std::string_view s) {
  TLineIndex a;
  // Counted first, so that the index is allocated once at its size (a
  // 5,000,000-line job: 10 MB, not 16 MB grown by doubling and then copied).
  a.reserve(static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) + 1);
  a.push_back(0);
  for (size_t i = s.find('\n'); i != std::string_view::npos; i = s.find('\n', i + 1))
    a.push_back(static_cast<uint32_t>(i + 1));
  return a;
}

TMemo::TMemo() : p_(std::make_shared<TText>()) {}

std::string& TMemo::Own() {
  if (p_.use_count() > 1) p_ = std::make_shared<TText>(*p_);
  return p_->s;
}

void TMemo::BuildLines() const {
  TText& t = *p_;
  if (t.boLinesValid) return;
  t.aLineStart = TLineIndex();  // the stale index goes before the new one is built
  t.aLineStart = LineStartsOf(t.s);
  t.boLinesValid = true;
}

int TMemo::RawLineCount() const {
  BuildLines();
  return static_cast<int>(p_->aLineStart.size());
}

int TMemo::LineCount() const {
  if (p_->s.empty()) return 0;
  int n = RawLineCount();
  // A final line break does not open another line.
  return p_->aLineStart.back() == p_->s.size() ? n - 1 : n;
}

size_t TMemo::LineStart(int n) const {
  BuildLines();
  if (n < 0) return 0;
  if (n >= static_cast<int>(p_->aLineStart.size())) return p_->s.size();
  return p_->aLineStart[n];
}

std::string_view TMemo::Line(int n) const {
  BuildLines();
  const auto& a = p_->aLineStart;
  if (n < 0 || n >= static_cast<int>(a.size())) return {};
  size_t b = a[n];
  size_t e = n + 1 < static_cast<int>(a.size()) ? a[n + 1] - cCrLf.size() : p_->s.size();
  return std::string_view(p_->s).substr(b, e - b);
}

int TMemo::LineOfOffset(size_t iOffset) const {
  BuildLines();
  return static_cast<int>(p_->aLineStart.UpperBound(static_cast<uint32_t>(std::min(iOffset, p_->s.size())))) - 1;
}

void TMemo::TextChanged(bool boLinesKept) {
  ++iTextStand_;
  p_->boLinesValid = boLinesKept;
  const size_t n = p_->s.size();
  iSelStart_ = std::min(iSelStart_, n);
  iSelLength_ = std::min(iSelLength_, n - iSelStart_);
  Changed(TChange::Text);
  if (OnChange) OnChange(this);
}

void TMemo::Adopt(std::string&& s, TLineIndex* pLineStart) {
  boModified_ = false;
  if (s == p_->s) return;
  p_ = std::make_shared<TText>();
  p_->s = std::move(s);
  if (pLineStart) p_->aLineStart = std::move(*pLineStart);
  iSelStart_ = 0;
  iSelLength_ = 0;
  TextChanged(pLineStart != nullptr);
}

void TMemo::SetText(std::string_view s) { Adopt(NormaliseBreaks(s)); }

void TMemo::TakeText(std::string&& s) {
  if (!boNurCrLf(s)) s = NormaliseBreaks(s);
  Adopt(std::move(s));
}

void TMemo::TakeText(std::string&& s, TLineIndex&& aLineStart) {
  // What the caller hands over must be what the memo would find itself.
  assert(boNurCrLf(s) && aLineStart == LineStartsOf(s));
  Adopt(std::move(s), &aLineStart);
}

void TMemo::ShareText(const TMemo& other) {
  boModified_ = false;
  if (other.p_ == p_) return;
  if (other.p_->s == p_->s) {
    p_ = other.p_;  // the same text: one copy from now on, nothing changed
    return;
  }
  p_ = other.p_;
  iSelStart_ = 0;
  iSelLength_ = 0;
  TextChanged(p_->boLinesValid);
}

void TMemo::Replace(size_t iStart, size_t iLen, std::string_view s) {
  const size_t n = p_->s.size();
  iStart = std::min(iStart, n);
  iLen = std::min(iLen, n - iStart);
  std::string t = NormaliseBreaks(s);
  if (iLen == 0 && t.empty()) return;
  Own().replace(iStart, iLen, t);
  iSelStart_ = iStart + t.size();
  iSelLength_ = 0;
  boModified_ = true;
  TextChanged();
}

void TMemo::Add(std::string_view sLine) {
  std::string& sText = Own();
  // Appending after a final line break needs no extra break.
  size_t iOldSize = sText.size();
  if (!sText.empty() && !sText.ends_with(cCrLf)) sText += cCrLf;
  sText += NormaliseBreaks(sLine);
  // Keep the line index for the common load loop of many Adds: only the
  // appended part can hold new line starts.
  if (p_->boLinesValid) {
    for (size_t i = sText.find('\n', iOldSize); i != std::string::npos; i = sText.find('\n', i + 1))
      p_->aLineStart.push_back(static_cast<uint32_t>(i + 1));
  }
  TextChanged(p_->boLinesValid);
}

void TMemo::Insert(int n, std::string_view sLine) {
  int iCount = LineCount();
  if (n >= iCount) {
    Add(sLine);
    return;
  }
  if (n < 0) n = 0;
  std::string t = NormaliseBreaks(sLine);
  t += cCrLf;
  size_t iSelS = iSelStart_, iSelL = iSelLength_;
  size_t iAt = LineStart(n);
  Own().insert(iAt, t);
  // The selection stays on the same characters.
  if (iSelS >= iAt) iSelS += t.size();
  iSelStart_ = iSelS;
  iSelLength_ = iSelL;
  TextChanged();
}

void TMemo::Delete(int n) {
  if (n < 0 || n >= LineCount()) return;
  size_t b = LineStart(n);
  size_t e = p_->s.size();
  if (n + 1 < RawLineCount()) {
    e = LineStart(n + 1);  // the line with its break
  } else if (n > 0) {
    b -= cCrLf.size();  // the last line, without break, takes the break before it
  }
  Own().erase(b, e - b);
  iSelStart_ = std::min(iSelStart_, b);
  iSelLength_ = 0;
  TextChanged();
}

std::vector<std::string> TMemo::LinesAsVector() const {
  std::vector<std::string> a;
  int n = LineCount();
  a.reserve(n);
  for (int i = 0; i < n; ++i) a.emplace_back(Line(i));
  return a;
}

void TMemo::SetLines(const std::vector<std::string>& a) {
  std::string t;
  size_t iLen = 0;
  for (const auto& s : a) iLen += s.size() + 2;
  t.reserve(iLen);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i > 0) t += cCrLf;
    t += a[i];
  }
  // A final line break opens no line, so a last empty line needs one of its own:
  // {"PU0,0;", ""} is "PU0,0;\r\n\r\n", two lines, as the file held.
  if (!a.empty() && a.back().empty()) t += cCrLf;
  TakeText(std::move(t));
}

size_t TMemo::HeldBytes() const { return p_->s.capacity() + p_->aLineStart.HeldBytes(); }

size_t TMemo::HeldBytesOf(std::initializer_list<const TMemo*> a) {
  size_t n = 0;
  std::vector<const TText*> aGezaehlt;
  for (const TMemo* m : a) {
    if (std::find(aGezaehlt.begin(), aGezaehlt.end(), m->p_.get()) != aGezaehlt.end()) continue;
    aGezaehlt.push_back(m->p_.get());
    n += m->HeldBytes();
  }
  return n;
}

void TMemo::SetSelStart(size_t i) {
  iSelStart_ = std::min(i, p_->s.size());
  iSelLength_ = 0;
  Changed(TChange::Selection);
}

void TMemo::SetSelLength(size_t n) {
  iSelLength_ = std::min(n, p_->s.size() - iSelStart_);
  Changed(TChange::Selection);
}

void TMemo::SelectRange(size_t iStart, size_t iLen) {
  iSelStart_ = std::min(iStart, p_->s.size());
  iSelLength_ = std::min(iLen, p_->s.size() - iSelStart_);
  Changed(TChange::Selection);
}

void TMemo::SetSelText(std::string_view s) { Replace(iSelStart_, iSelLength_, s); }

void TMemo::CopyToClipboard(IClipboard& c) const {
  if (iSelLength_ > 0) c.SetText(SelText());
}

void TMemo::CutToClipboard(IClipboard& c) {
  if (iSelLength_ == 0 || boReadOnly_) return;
  c.SetText(SelText());
  ClearSelection();
}

void TMemo::PasteFromClipboard(IClipboard& c) {
  if (boReadOnly_) return;
  SetSelText(c.GetText());
}

void TMemo::SetReadOnly(bool b) {
  boReadOnly_ = b;
  Changed(TChange::Style);
}

void TMemo::SetWordWrap(bool b) {
  boWordWrap_ = b;
  Changed(TChange::Style);
}

void TMemo::SetHideSelection(bool b) {
  boHideSelection_ = b;
  Changed(TChange::Style);
}

void TMemo::UserReplace(size_t iStart, size_t iLen, std::string_view s) {
  if (!CanUserInput() || boReadOnly_) return;
  Replace(iStart, iLen, s);
}

void TMemo::UserSelect(size_t iStart, size_t iLen) {
  if (!CanUserInput()) return;
  SelectRange(iStart, iLen);
}

void TMemo::UserSetText(std::string_view s) {
  if (!CanUserInput() || boReadOnly_) return;
  Replace(0, p_->s.size(), s);
}
