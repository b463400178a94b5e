// The memo: one string with "\r\n" line breaks and a lazily rebuilt vector of
// line starts. A 1,000,000-line job of 14 MB costs 14 MB of text plus 4 MB of
// line starts; reading line n after the first rebuild is O(1).
#include <algorithm>

#include "platform/controls.h"

namespace {

constexpr std::string_view cCrLf = "\r\n";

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

TMemo::TMemo() = default;

void TMemo::BuildLines() const {
  if (boLinesValid_) return;
  aLineStart_.clear();
  aLineStart_.push_back(0);
  for (size_t i = sText_.find('\n'); i != std::string::npos; i = sText_.find('\n', i + 1))
    aLineStart_.push_back(static_cast<uint32_t>(i + 1));
  aLineStart_.shrink_to_fit();
  boLinesValid_ = true;
}

int TMemo::RawLineCount() const {
  BuildLines();
  return static_cast<int>(aLineStart_.size());
}

int TMemo::LineCount() const {
  if (sText_.empty()) return 0;
  int n = RawLineCount();
  // A final line break does not open another line.
  return aLineStart_.back() == sText_.size() ? n - 1 : n;
}

size_t TMemo::LineStart(int n) const {
  BuildLines();
  if (n < 0) return 0;
  if (n >= static_cast<int>(aLineStart_.size())) return sText_.size();
  return aLineStart_[n];
}

std::string_view TMemo::Line(int n) const {
  BuildLines();
  if (n < 0 || n >= static_cast<int>(aLineStart_.size())) return {};
  size_t b = aLineStart_[n];
  size_t e = n + 1 < static_cast<int>(aLineStart_.size()) ? aLineStart_[n + 1] - cCrLf.size() : sText_.size();
  return std::string_view(sText_).substr(b, e - b);
}

int TMemo::LineOfOffset(size_t iOffset) const {
  BuildLines();
  auto it = std::upper_bound(aLineStart_.begin(), aLineStart_.end(), static_cast<uint32_t>(std::min(iOffset, sText_.size())));
  return static_cast<int>(it - aLineStart_.begin()) - 1;
}

void TMemo::TextChanged(bool boLinesKept) {
  boLinesValid_ = boLinesKept;
  iSelStart_ = std::min(iSelStart_, sText_.size());
  iSelLength_ = std::min(iSelLength_, sText_.size() - iSelStart_);
  Changed(TChange::Text);
  if (OnChange) OnChange(this);
}

void TMemo::SetText(std::string_view s) {
  boModified_ = false;
  std::string t = NormaliseBreaks(s);
  if (t == sText_) return;
  sText_ = std::move(t);
  iSelStart_ = 0;
  iSelLength_ = 0;
  TextChanged();
}

void TMemo::Replace(size_t iStart, size_t iLen, std::string_view s) {
  iStart = std::min(iStart, sText_.size());
  iLen = std::min(iLen, sText_.size() - iStart);
  std::string t = NormaliseBreaks(s);
  if (iLen == 0 && t.empty()) return;
  sText_.replace(iStart, iLen, t);
  iSelStart_ = iStart + t.size();
  iSelLength_ = 0;
  boModified_ = true;
  TextChanged();
}

void TMemo::Add(std::string_view sLine) {
  // Appending after a final line break needs no extra break.
  size_t iOldSize = sText_.size();
  if (!sText_.empty() && !sText_.ends_with(cCrLf)) sText_ += cCrLf;
  sText_ += NormaliseBreaks(sLine);
  // Keep the line index for the common load loop of many Adds: only the
  // appended part can hold new line starts.
  if (boLinesValid_) {
    for (size_t i = sText_.find('\n', iOldSize); i != std::string::npos; i = sText_.find('\n', i + 1))
      aLineStart_.push_back(static_cast<uint32_t>(i + 1));
  }
  TextChanged(boLinesValid_);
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
  sText_.insert(iAt, t);
  // The selection stays on the same characters.
  if (iSelS >= iAt) iSelS += t.size();
  iSelStart_ = iSelS;
  iSelLength_ = iSelL;
  TextChanged();
}

void TMemo::Delete(int n) {
  if (n < 0 || n >= LineCount()) return;
  size_t b = LineStart(n);
  size_t e = sText_.size();
  if (n + 1 < RawLineCount()) {
    e = LineStart(n + 1);  // the line with its break
  } else if (n > 0) {
    b -= cCrLf.size();  // the last line, without break, takes the break before it
  }
  sText_.erase(b, e - b);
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
  SetText(t);
}

size_t TMemo::HeldBytes() const { return sText_.capacity() + aLineStart_.capacity() * sizeof(uint32_t); }

size_t TMemo::HeldBytesOf(std::initializer_list<const TMemo*> a) {
  size_t n = 0;
  for (const TMemo* m : a) n += m->HeldBytes();
  return n;
}

void TMemo::SetSelStart(size_t i) {
  iSelStart_ = std::min(i, sText_.size());
  iSelLength_ = 0;
  Changed(TChange::Selection);
}

void TMemo::SetSelLength(size_t n) {
  iSelLength_ = std::min(n, sText_.size() - iSelStart_);
  Changed(TChange::Selection);
}

void TMemo::SelectRange(size_t iStart, size_t iLen) {
  iSelStart_ = std::min(iStart, sText_.size());
  iSelLength_ = std::min(iLen, sText_.size() - iSelStart_);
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
  Replace(0, sText_.size(), s);
}
