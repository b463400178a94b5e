/*
 * Shows and edits the text of a TMemo, drawing only the lines in view. Text and selection stay in
 * the model: keys and mouse become byte offsets that go to it through MoveTo and Replace, and its
 * change callback leads to ModelChanged, which adjusts geometry, scroll bars and painting. The
 * view itself keeps only the selection's anchor, the end at which the cursor stands, and the
 * widest line painted so far. Offsets count UTF-8 bytes, columns count UTF-16 units; Spalte and
 * LineCol convert between them.
 */
#include "resources/memo_view.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "qt/qt_services.h"

namespace {
constexpr int ciRand = 3;  // pixels left of the text
const char* const csZeilenumbruch = "\r\n";

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Characters (UTF-16 units) of the first iBytes bytes of a line.
int Spalte(std::string_view sZeile, size_t iBytes) { return static_cast<int>(Q(sZeile.substr(0, iBytes)).size()); }
}  // namespace

MemoView::MemoView(TMemo& m, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_(m), pClipboard_(std::make_unique<QtClipboard>()) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  setObjectName(QString::fromStdString(m.Name));
  verticalScrollBar()->setSingleStep(1);
  // Opaque: a running job scrolls the memo a line a move, and a see-through
  // bar had the frame and the group box behind it painted again each time.
  verticalScrollBar()->setAutoFillBackground(true);
  horizontalScrollBar()->setAutoFillBackground(true);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

MemoView::~MemoView() = default;

void MemoView::Adopt(QWidget* pBinderWidget) {
  // From now on the model's changes come here; the binder's own widget would
  // copy the whole text on every change, and is hidden for good.
  m_.OnModelChanged = [this](TChange ch) { ModelChanged(ch); };
  if (pBinderWidget) pBinderWidget->hide();
  // Changes made before the callback was set never reached this view, so the present state is
  // fetched once here.
  for (TChange ch : {TChange::Bounds, TChange::Visible, TChange::Enabled, TChange::Text}) ModelChanged(ch);
}

void MemoView::ModelChanged(TChange ch) {
  switch (ch) {
    case TChange::Bounds:
      setGeometry(m_.Left(), m_.Top(), m_.Width(), m_.Height());
      break;
    case TChange::Visible:
      setVisible(m_.Visible());
      break;
    case TChange::Enabled:
      setEnabled(m_.Enabled());
      break;
    case TChange::Text:
      // The widest line may be gone with the old text. The horizontal range shrinks until the next
      // paint has measured the lines in view.
      iBreitesteZeile_ = 0;
      UpdateScrollBars();
      ShowCursor();
      viewport()->update();
      break;
    case TChange::Selection:
      ShowCursor();
      viewport()->update();
      break;
    default:
      viewport()->update();
      break;
  }
}

int MemoView::LineHeight() const { return fontMetrics().lineSpacing(); }
// Counts whole lines only, and at least one, so that paging and the scroll range also work in a
// very low view.
int MemoView::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }
int MemoView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void MemoView::UpdateScrollBars() {
  const int n = std::max(1, m_.RawLineCount());
  // The scroll value is a line number. With 100 lines and 20 visible it ends at 80, which puts the
  // last line at the bottom.
  verticalScrollBar()->setRange(0, std::max(0, n - VisibleLines()));
  verticalScrollBar()->setPageStep(VisibleLines());
  horizontalScrollBar()->setRange(0, std::max(0, iBreitesteZeile_ - viewport()->width() + 2 * ciRand));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

// The model knows a start and a length but no direction; the flag set by MoveTo tells which end of
// the selection moves.
size_t MemoView::Cursor() const {
  return boCursorAmAnfang_ ? m_.SelStart() : m_.SelStart() + m_.SelLength();
}

// The line of the cursor comes into view, as a memo keeps its selection visible.
void MemoView::ShowCursor() {
  const int iZeile = m_.LineOfOffset(Cursor());
  const int iErste = FirstVisibleLine();
  if (iZeile < iErste) verticalScrollBar()->setValue(iZeile);
  if (iZeile >= iErste + VisibleLines()) verticalScrollBar()->setValue(iZeile - VisibleLines() + 1);
}

void MemoView::paintEvent(QPaintEvent*) {
  QPainter g(viewport());
  g.fillRect(viewport()->rect(), isEnabled() ? palette().base() : palette().window());
  const int h = LineHeight();
  const int iAscent = fontMetrics().ascent();
  const int x0 = ciRand - horizontalScrollBar()->value();
  const size_t iSelA = m_.SelStart(), iSelB = m_.SelStart() + m_.SelLength();
  const int n = m_.RawLineCount();
  const bool boZeigeAuswahl = hasFocus() || !m_.HideSelection();
  int iBreitest = iBreitesteZeile_;
  // Runs one line past VisibleLines() so that a partly visible last line is drawn too. An empty
  // text still gets one pass, which draws the cursor.
  for (int i = 0, iZeile = FirstVisibleLine(); i <= VisibleLines() && iZeile < std::max(n, 1); ++i, ++iZeile) {
    const int y = i * h;
    const std::string_view s = n == 0 ? std::string_view() : m_.Line(iZeile);
    const size_t iStart = m_.LineStart(iZeile);
    const QString q = Q(s);
    iBreitest = std::max(iBreitest, fontMetrics().horizontalAdvance(q));
    // Selection on this line, the break counting as a blank cell.
    if (boZeigeAuswahl && iSelB > iSelA && iSelA <= iStart + s.size() + 1 && iSelB > iStart) {
      // The selection is cut to this line, in bytes from its start. For a line at 100 with 10
      // bytes and a selection from 95 to 112, a is 0 and b is 10; the end lies past 110, so the
      // blank for the break is added.
      const size_t a = std::max(iSelA, iStart) - iStart, b = std::min(iSelB, iStart + s.size()) - iStart;
      const int xa = fontMetrics().horizontalAdvance(q.left(Spalte(s, a)));
      int xb = fontMetrics().horizontalAdvance(q.left(Spalte(s, b)));
      if (iSelB > iStart + s.size()) xb += fontMetrics().horizontalAdvance(' ');
      g.fillRect(QRect(x0 + xa, y, xb - xa, h), palette().highlight());
      g.setPen(palette().text().color());
      g.drawText(x0, y + iAscent, q);
      g.save();
      // The whole line is drawn a second time, clipped to the selection, so the letters keep the
      // exact positions of the first pass.
      g.setClipRect(QRect(x0 + xa, y, xb - xa, h));
      g.setPen(palette().highlightedText().color());
      g.drawText(x0, y + iAscent, q);
      g.restore();
    } else {
      g.setPen(isEnabled() ? palette().text().color() : palette().placeholderText().color());
      g.drawText(x0, y + iAscent, q);
    }
    const size_t c = Cursor();
    if (hasFocus() && c >= iStart && c <= iStart + s.size()) {
      const int xc = x0 + fontMetrics().horizontalAdvance(q.left(Spalte(s, c - iStart)));
      g.fillRect(QRect(xc, y, 1, h), palette().text());
    }
  }
  // The width only grows here, so setting the range from within a paint settles: the same lines
  // painted again do not change it.
  if (iBreitest > iBreitesteZeile_) {
    iBreitesteZeile_ = iBreitest;
    UpdateScrollBars();
  }
}

// Both arguments are clamped, so callers may pass a line before the first or INT32_MAX as the
// column for the line's end. The column is turned into bytes: column 2 of "aé" is 3 bytes after
// the line start.
size_t MemoView::LineCol(int iLine, int iCol) const {
  if (m_.RawLineCount() == 0) return 0;
  iLine = std::clamp(iLine, 0, m_.RawLineCount() - 1);
  const std::string_view s = m_.Line(iLine);
  const QString q = Q(s);
  iCol = std::clamp(iCol, 0, static_cast<int>(q.size()));
  return m_.LineStart(iLine) + static_cast<size_t>(q.left(iCol).toUtf8().size());
}

size_t MemoView::OffsetAt(QPoint p) const {
  const int iLine = FirstVisibleLine() + std::max(0, p.y()) / LineHeight();
  // Below the last line a click means the end of the text.
  if (iLine >= m_.RawLineCount()) return m_.Text().size();
  const QString q = Q(m_.Line(iLine));
  const int x = p.x() - ciRand + horizontalScrollBar()->value();
  int iCol = 0;
  // Passes each character whose middle lies left of x, so a click goes to the nearer gap. With
  // characters 8 wide, x = 11 gives column 1 and x = 13 gives column 2.
  while (iCol < q.size() && fontMetrics().horizontalAdvance(q.left(iCol + 1)) - fontMetrics().horizontalAdvance(q[iCol]) / 2 < x)
    ++iCol;
  return LineCol(iLine, iCol);
}

// Moves by one character, never into the middle of one: a line break counts as a single step, and
// UTF-8 continuation bytes (10xxxxxx) are skipped. From behind the break in "ab\r\nc", offset 4, a
// step back gives 2. At either end of the text the offset stays.
size_t MemoView::Step(size_t i, int iDir) const {
  const std::string& t = m_.Text();
  if (iDir < 0) {
    if (i == 0) return 0;
    if (i >= 2 && t.compare(i - 2, 2, csZeilenumbruch) == 0) return i - 2;
    --i;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    return i;
  }
  if (i >= t.size()) return t.size();
  if (t.compare(i, 2, csZeilenumbruch) == 0) return i + 2;
  ++i;
  while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Without boExtend the anchor follows and the selection is empty. With it the anchor stays: anchor
// 10 and target 4 select 6 bytes from 4, with the cursor at the start.
void MemoView::MoveTo(size_t iOffset, bool boExtend) {
  if (!boExtend) iAnker_ = iOffset;
  const size_t a = std::min(iAnker_, iOffset), b = std::max(iAnker_, iOffset);
  boCursorAmAnfang_ = iOffset < iAnker_;
  m_.UserSelect(a, b - a);
}

void MemoView::Replace(std::string_view s) {
  m_.UserReplace(m_.SelStart(), m_.SelLength(), s);
  // The anchor is read back from the model, since the replacement may have moved the selection.
  iAnker_ = m_.SelStart();
  boCursorAmAnfang_ = false;
}

void MemoView::keyPressEvent(QKeyEvent* e) {
  const bool boShift = e->modifiers() & Qt::ShiftModifier;
  const bool boSchreiben = !m_.ReadOnly();
  const size_t c = Cursor();
  const int iZeile = m_.LineOfOffset(c);
  // The column is taken from the cursor at each key press and not remembered, so passing a short
  // line with Up or Down shortens it for the lines after.
  const int iSpalte = m_.RawLineCount() ? Spalte(m_.Line(iZeile), c - m_.LineStart(iZeile)) : 0;
  if (e->matches(QKeySequence::SelectAll)) {
    iAnker_ = 0;
    MoveTo(m_.Text().size(), true);
  } else if (e->matches(QKeySequence::Copy)) {
    m_.CopyToClipboard(*pClipboard_);
  } else if (e->matches(QKeySequence::Cut) && boSchreiben) {
    m_.CopyToClipboard(*pClipboard_);
    Replace("");
  } else if (e->matches(QKeySequence::Paste) && boSchreiben) {
    Replace(pClipboard_->GetText());
  } else if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    MoveTo(Step(c, e->key() == Qt::Key_Left ? -1 : 1), boShift);
  } else if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
             e->key() == Qt::Key_PageDown) {
    const int d = (e->key() == Qt::Key_Up || e->key() == Qt::Key_PageUp ? -1 : 1) *
                  (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ? 1 : VisibleLines());
    MoveTo(LineCol(iZeile + d, iSpalte), boShift);
  } else if (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) {
    MoveTo(e->key() == Qt::Key_Home ? LineCol(iZeile, 0) : LineCol(iZeile, INT32_MAX), boShift);
  } else if (!boSchreiben) {
    // Copying and moving were handled above, so a read-only memo still allows them; other keys go
    // to the base class.
    QAbstractScrollArea::keyPressEvent(e);
    return;
  } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
    // With nothing selected, the neighbouring character or break is selected first, so that
    // Replace removes it. This counts on the anchor standing at the cursor.
    if (m_.SelLength() == 0) MoveTo(Step(c, e->key() == Qt::Key_Backspace ? -1 : 1), true);
    Replace("");
  } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    Replace(csZeilenumbruch);
  } else if (!e->text().isEmpty() && e->text()[0].isPrint() &&
             !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // Replaces the selection, or inserts when it is empty. Keys with Ctrl or Alt are left to the
    // base class.
    Replace(e->text().toStdString());
  } else {
    QAbstractScrollArea::keyPressEvent(e);
    return;
  }
  ShowCursor();
  viewport()->update();
}

void MemoView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  // Comes after setFocus, so that the click's selection is set after UserEnter has run. Shift
  // keeps the old anchor.
  MoveTo(OffsetAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void MemoView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) MoveTo(OffsetAt(e->position().toPoint()), true);
}

void MemoView::focusInEvent(QFocusEvent* e) {
  m_.UserEnter();
  QAbstractScrollArea::focusInEvent(e);
}

void MemoView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The height decides how many lines fit and the width how far to scroll sideways, so both ranges
  // are set anew.
  UpdateScrollBars();
}
