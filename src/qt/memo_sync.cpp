/*
 * Carries changes between model and widget in both directions and stops each from echoing back.
 * New model text only marks the widget stale and is copied in later, followed by the selection;
 * widget edits and caret moves go to the model at once. iSyncing_ is raised while the widget is
 * written, iFromWidget_ while the model is, and the handlers of the opposite direction check them.
 * While boDirty_ is set the two texts differ, so positions are not mapped until the copy is done.
 */
#include "qt/memo_sync.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

MemoSync::MemoSync(TMemo& m, QPlainTextEdit* w, int& iSyncing) : QObject(w), m_(m), w_(w), iSyncing_(iSyncing) {
  connect(w->document(), &QTextDocument::contentsChange, this, &MemoSync::ContentsChange);
  connect(w, &QPlainTextEdit::selectionChanged, this, &MemoSync::SelectionFromWidget);
  connect(w, &QPlainTextEdit::cursorPositionChanged, this, &MemoSync::SelectionFromWidget);
}

void MemoSync::ModelChanged(TChange ch) {
  switch (ch) {
    case TChange::Text:
      // Counted only during a hand-over. The first report is the edit itself, which the widget
      // already shows; a second means the model's text changed once more meanwhile, so the widget
      // needs a copy.
      if (iFromWidget_ > 0 && ++iTextEvents_ == 1) return;  // the widget's own edit
      boDirty_ = true;
      QueueFlush();
      break;
    case TChange::Selection:
      if (iFromWidget_ > 0) return;
      // The selection's offsets belong to the new text, which must be in the widget before they
      // are mapped.
      if (boDirty_) FlushText();
      SelectionToWidget();
      break;
    case TChange::Style: {
      w_->setReadOnly(m_.ReadOnly());
      w_->setLineWrapMode(m_.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      // The job memo shows the line being worked also without the focus.
      QPalette pal = w_->palette();
      QPalette::ColorGroup g = m_.HideSelection() ? QPalette::Inactive : QPalette::Active;
      pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(g, QPalette::Highlight));
      pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(g, QPalette::HighlightedText));
      w_->setPalette(pal);
      break;
    }
    default:
      break;
  }
}

void MemoSync::QueueFlush() {
  if (boFlushQueued_) return;
  boFlushQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    boFlushQueued_ = false;
    // A selection change may have flushed the text since this call was queued.
    if (boDirty_) FlushText();
  });
}

void MemoSync::FlushText() {
  boDirty_ = false;
  QString s = Q(m_.Text());
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ++iSyncing_;
  w_->setPlainText(s);
  --iSyncing_;
  SelectionToWidget();
}

int MemoSync::DocPos(size_t iOffset) const {
  int iLine = m_.LineOfOffset(iOffset);
  std::string_view l = m_.Line(iLine);
  size_t iCol = std::min(iOffset - std::min(iOffset, m_.LineStart(iLine)), l.size());  // inside a break: its line's end
  QTextBlock b = w_->document()->findBlockByNumber(iLine);
  if (!b.isValid()) return w_->document()->characterCount() - 1;
  return b.position() + static_cast<int>(Q(l.substr(0, iCol)).size());
}

// The reverse of DocPos: the part of the block before iPos is measured in UTF-8, so position 2 of
// the example there gives 4.
size_t MemoSync::ModelOffset(int iPos) const {
  QTextBlock b = w_->document()->findBlock(iPos);
  if (!b.isValid()) return m_.Text().size();
  QString sPrefix = b.text().left(iPos - b.position());
  return m_.LineStart(b.blockNumber()) + static_cast<size_t>(sPrefix.toUtf8().size());
}

void MemoSync::SelectionToWidget() {
  if (boDirty_) return;
  QTextCursor c(w_->document());
  c.setPosition(DocPos(m_.SelStart()));
  c.setPosition(DocPos(m_.SelStart() + m_.SelLength()), QTextCursor::KeepAnchor);
  ++iSyncing_;
  w_->setTextCursor(c);
  w_->ensureCursorVisible();
  --iSyncing_;
}

// A user edit: lines before the change and after it are the same on both
// sides, so only the lines in between are replaced in the model.
void MemoSync::ContentsChange(int iPos, int, int iAdded) {
  if (iSyncing_ || boDirty_) return;
  QTextDocument* d = w_->document();
  int iFirst = d->findBlock(iPos).blockNumber();
  QTextBlock bLast = d->findBlock(iPos + iAdded);
  if (!bLast.isValid()) bLast = d->lastBlock();
  int iLastNew = bLast.blockNumber();
  int iTrailing = d->blockCount() - 1 - iLastNew;
  int iLastOld = m_.RawLineCount() - 1 - iTrailing;
  if (iFirst < 0 || iLastOld < iFirst) {
    // Not expected; take the whole text.
    iFirst = 0;
    iLastNew = d->blockCount() - 1;
    iLastOld = m_.RawLineCount() - 1;
  }
  std::string sNew;
  for (QTextBlock b = d->findBlockByNumber(iFirst); b.isValid() && b.blockNumber() <= iLastNew; b = b.next()) {
    if (b.blockNumber() > iFirst) sNew += "\r\n";
    sNew += b.text().toStdString();
  }
  size_t iStart = m_.LineStart(iFirst);
  size_t iEnd = m_.LineStart(iLastOld) + m_.Line(iLastOld).size();
  if (std::string_view(m_.Text()).substr(iStart, iEnd - iStart) == sNew) return;  // format only
  ++iFromWidget_;
  iTextEvents_ = 0;
  m_.UserReplace(iStart, iEnd - iStart, sNew);
  --iFromWidget_;
  // Only after the mark is lowered, else the call would return at once.
  SelectionFromWidget();
}

void MemoSync::SelectionFromWidget() {
  if (iSyncing_ || boDirty_ || iFromWidget_ > 0) return;
  if (m_.RawLineCount() != w_->document()->blockCount()) return;  // mid-edit
  QTextCursor c = w_->textCursor();
  // Start and end come in document order whichever way the user selected, so b - a cannot wrap
  // below zero.
  size_t a = ModelOffset(c.selectionStart());
  size_t b = ModelOffset(c.selectionEnd());
  ++iFromWidget_;
  m_.UserSelect(a, b - a);
  --iFromWidget_;
}
