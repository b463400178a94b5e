#include "qt/binder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>

#include "qt/memo_sync.h"
#include "qt/qt_keys.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Captions are shown as written: Qt takes "&" in a button's, tab's or group's
// text for a shortcut mark and would drop it ("Version & Changes").
QString Beschriftung(const std::string& s) { return Q(s).replace(QLatin1Char('&'), QLatin1String("&&")); }

QColor ColorOf(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Runs f with the binder's "syncing" mark set.
struct SyncGuard {
  int& i;
  explicit SyncGuard(int& r) : i(r) { ++i; }
  ~SyncGuard() { --i; }
};

// Paints the image control's bitmap at its top-left (unscaled at the model's size).
class ImageWidget : public QWidget {
 public:
  ImageWidget(TImage& img, QWidget* p) : QWidget(p), img_(img) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const TCanvas& c = img_.Canvas();
    if (c.Width() == 0 || c.Height() == 0) return;
    QImage q(c.Width(), c.Height(), QImage::Format_RGB32);
    const auto& a = c.Pixels();
    for (int y = 0; y < c.Height(); ++y) {
      auto* pLine = reinterpret_cast<QRgb*>(q.scanLine(y));
      for (int x = 0; x < c.Width(); ++x) {
        TColor v = a[static_cast<size_t>(y) * c.Width() + x];
        pLine[x] = qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
      }
    }
    // The window may show the control larger or smaller than the model's
    // size (a resized window): the bitmap follows by the same factor.
    QPainter g(this);
    if (img_.Width() > 0 && width() != img_.Width()) {
      const double f = static_cast<double>(width()) / img_.Width();
      g.setRenderHint(QPainter::SmoothPixmapTransform);
      g.drawImage(QRectF(0, 0, c.Width() * f, c.Height() * f), q);
    } else {
      g.drawImage(0, 0, q);
    }
  }

 private:
  TImage& img_;
};

// Cursor positions: the model counts UTF-8 bytes, Qt UTF-16 units.
int QtPos(const std::string& s, size_t iBytes) {
  iBytes = std::min(iBytes, s.size());
  return static_cast<int>(QString::fromUtf8(s.data(), static_cast<qsizetype>(iBytes)).size());
}
int BytePos(const QString& s, int iPos) { return static_cast<int>(s.left(iPos).toUtf8().size()); }

}  // namespace

// The application-wide key filter: the form's keys once per key event (the
// binder's own filter sits on each widget and would see each key again).
class QtBinder::KeyRouter : public QObject {
 public:
  explicit KeyRouter(QtBinder& b) : b_(b) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      b_.FocusIn(o);
      return false;
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    if (b_.FormKey(o, e)) return true;
    if (e->type() == QEvent::KeyPress)
      if (auto* ed = dynamic_cast<TEdit*>(b_.ControlOf(o))) return b_.EditKey(*ed, e);
    return false;
  }

 private:
  QtBinder& b_;
};

QtBinder::QtBinder(QObject* pParent) : QObject(pParent) {}

QtBinder::~QtBinder() {
  if (pKeys_) qApp->removeEventFilter(pKeys_.get());
  pForm_ = nullptr;
  for (auto& [c, e] : aEntries_) {
    e.pControl->OnModelChanged = nullptr;
    if (e.pWidget) e.pWidget->removeEventFilter(this);
  }
  aByWidget_.clear();
  for (auto& [t, q] : aTimers_) const_cast<TTimer*>(t)->OnModelChanged = nullptr;
  // Widgets go with their window; a window we created is ours.
  pOwnedWindow_.reset();
}

void QtBinder::SetImageList(std::vector<QIcon> a) {
  aImages_ = std::move(a);
  for (TButton* b : aPictureButtons_)
    if (b->OnModelChanged) b->OnModelChanged(TChange::Style);
}

QWidget* QtBinder::WidgetOf(const TControl* c) const {
  auto it = aEntries_.find(c);
  return it == aEntries_.end() ? nullptr : it->second.pWidget;
}

QTimer* QtBinder::TimerOf(const TTimer* t) const {
  auto it = aTimers_.find(t);
  return it == aTimers_.end() ? nullptr : it->second;
}

TControl* QtBinder::ControlOf(QObject* o) const {
  auto it = aByWidget_.find(o);
  return it == aByWidget_.end() ? nullptr : it->second;
}

QWidget* QtBinder::BindForm(TForm& form) {
  pForm_ = &form;
  pFormWidget_ = Bind(form, nullptr);
  pOwnedWindow_.reset(pFormWidget_);
  // The form sees every key first: an application filter, as the key goes to
  // the focused widget of this window.
  pKeys_ = std::make_unique<KeyRouter>(*this);
  qApp->installEventFilter(pKeys_.get());
  return pFormWidget_;
}

QWidget* QtBinder::Bind(TControl& c, QWidget* pParent) {
  std::function<void(TChange)> fnSync;
  QWidget* w = Create(c, pParent, fnSync);
  aEntries_[&c] = TEntry{&c, w, fnSync};
  aByWidget_[w] = &c;
  // A later widget at the same address must not be taken for this control.
  QObject::connect(w, &QObject::destroyed, this, [this](QObject* o) { aByWidget_.erase(o); });
  w->installEventFilter(this);
  w->setObjectName(Q(c.Name));
  c.OnModelChanged = [this, &c](TChange ch) {
    auto it = aEntries_.find(&c);
    if (it == aEntries_.end() || !it->second.pWidget) return;  // the widget is gone
    SyncGuard g(iSyncing_);
    SyncCommon(c, it->second.pWidget, ch);
    if (it->second.fnSync) it->second.fnSync(ch);
  };
  // The first copy of the model.
  {
    SyncGuard g(iSyncing_);
    for (TChange ch : {TChange::Bounds, TChange::Enabled, TChange::Caption, TChange::Style, TChange::Items, TChange::Text,
                       TChange::Value, TChange::Selection}) {
      SyncCommon(c, w, ch);
      if (fnSync) fnSync(ch);
    }
  }
  // Children (a page control binds its sheets itself).
  if (!dynamic_cast<TPageControl*>(&c))
    for (TControl* k : c.Controls()) Bind(*k, w);
  {
    SyncGuard g(iSyncing_);
    SyncCommon(c, w, TChange::Visible);
  }
  return w;
}

void QtBinder::SyncCommon(TControl& c, QWidget* w, TChange ch) {
  switch (ch) {
    case TChange::Bounds:
      if (dynamic_cast<TTabSheet*>(&c)) break;  // the tab widget places its pages
      if (dynamic_cast<TForm*>(&c)) {
        w->move(c.Left(), c.Top());
        w->resize(c.Width(), c.Height());
      } else {
        w->setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
      }
      break;
    case TChange::Enabled:
      w->setEnabled(c.Enabled());
      break;
    case TChange::Visible:
      if (!dynamic_cast<TTabSheet*>(&c)) w->setVisible(c.Visible());
      break;
    case TChange::Focus:
      if (auto* f = dynamic_cast<TForm*>(&c)) {
        QWidget* a = WidgetOf(f->ActiveControl());
        if (a && !a->hasFocus()) a->setFocus(Qt::OtherFocusReason);
      }
      break;
    default:
      break;
  }
}

QWidget* QtBinder::Create(TControl& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  if (auto* e = dynamic_cast<TEdit*>(&c)) return CreateEdit(*e, p, fnSync);
  if (auto* m = dynamic_cast<TMemo*>(&c)) return CreateMemo(*m, p, fnSync);
  if (auto* cb = dynamic_cast<TComboBox*>(&c)) return CreateCombo(*cb, p, fnSync);
  if (auto* r = dynamic_cast<TRadioGroup*>(&c)) return CreateRadioGroup(*r, p, fnSync);
  if (auto* pc = dynamic_cast<TPageControl*>(&c)) return CreatePageControl(*pc, p, fnSync);
  if (auto* k = dynamic_cast<TCheckBox*>(&c)) {
    auto* w = new QCheckBox(p);
    QObject::connect(w, &QCheckBox::clicked, w, [this, k, w] {
      if (iSyncing_) return;
      k->UserClick();
      SyncGuard g(iSyncing_);
      w->setChecked(k->Checked());  // refused clicks spring back
    });
    fnSync = [k, w](TChange ch) {
      if (ch == TChange::Caption) w->setText(Beschriftung(k->Caption()));
      if (ch == TChange::Value && w->isChecked() != k->Checked()) w->setChecked(k->Checked());
    };
    return w;
  }
  if (auto* b = dynamic_cast<TButton*>(&c)) {
    auto* w = new QPushButton(p);
    w->setMouseTracking(true);  // a move after the release still reaches OnMouseMove
    w->setAutoDefault(false);
    QObject::connect(w, &QPushButton::clicked, w, [this, b] {
      if (!iSyncing_) b->UserClick();
    });
    aPictureButtons_.push_back(b);
    fnSync = [this, b, w](TChange ch) {
      if (ch == TChange::Caption) w->setText(Beschriftung(b->Caption()));
      if (ch == TChange::Style || ch == TChange::Bounds) {
        int i = b->ImageIndex();
        if (i >= 0 && i < static_cast<int>(aImages_.size())) {
          w->setIcon(aImages_[i]);
          int iSide = std::max(8, std::min(b->Width(), b->Height()) - 10);
          w->setIconSize(QSize(iSide, iSide));
        } else {
          w->setIcon(QIcon());
        }
      }
    };
    return w;
  }
  if (auto* l = dynamic_cast<TLabel*>(&c)) {
    auto* w = new QLabel(p);
    fnSync = [l, w](TChange ch) {
      if (ch == TChange::Caption) w->setText(Q(l->Caption()));
      if (ch == TChange::Style) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, ColorOf(l->FontColor()));
        w->setPalette(pal);
        QFont f = w->font();
        f.setBold(l->FontBold());
        w->setFont(f);
      }
    };
    return w;
  }
  if (auto* pb = dynamic_cast<TProgressBar*>(&c)) {
    auto* w = new QProgressBar(p);
    w->setTextVisible(false);
    fnSync = [pb, w](TChange ch) {
      if (ch == TChange::Value) {
        w->setRange(pb->Min(), pb->Max());
        w->setValue(pb->Position());
      }
    };
    return w;
  }
  if (auto* img = dynamic_cast<TImage*>(&c)) {
    auto* w = new ImageWidget(*img, p);
    fnSync = [w](TChange ch) {
      if (ch == TChange::Canvas) w->update();  // paint events coalesce
    };
    return w;
  }
  if (dynamic_cast<TGroupBox*>(&c)) {
    auto* w = new QGroupBox(p);
    fnSync = [&c, w](TChange ch) {
      if (ch == TChange::Caption) w->setTitle(Beschriftung(c.Caption()));
    };
    return w;
  }
  if (dynamic_cast<TForm*>(&c)) {
    auto* w = new QWidget(p);
    fnSync = [&c, w](TChange ch) {
      if (ch == TChange::Caption) w->setWindowTitle(Q(c.Caption()));
    };
    return w;
  }
  if (dynamic_cast<TPanel*>(&c)) {
    auto* w = new QFrame(p);
    w->setFrameShape(QFrame::StyledPanel);
    w->setFrameShadow(QFrame::Raised);
    return w;
  }
  return new QWidget(p);  // tab sheets and anything plain
}

QWidget* QtBinder::CreateEdit(TEdit& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  auto* w = new QLineEdit(p);
  // Typed keys go through the model (event filter); what arrives otherwise
  // (paste, input methods) is one whole-text user edit.
  QObject::connect(w, &QLineEdit::textEdited, w, [this, &c, w](const QString& s) {
    if (iSyncing_) return;
    c.UserSetText(s.toStdString());
    SyncGuard g(iSyncing_);
    if (w->text() != Q(c.Text())) w->setText(Q(c.Text()));  // refused: back to the model's text
  });
  auto fnSel = [this, &c, w] {
    if (iSyncing_) return;
    QString t = w->text();
    int a = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
    int n = w->hasSelectedText() ? static_cast<int>(w->selectedText().size()) : 0;
    int iStart = BytePos(t, a);
    c.UserSelect(iStart, BytePos(t, a + n) - iStart);
  };
  QObject::connect(w, &QLineEdit::cursorPositionChanged, w, fnSel);
  QObject::connect(w, &QLineEdit::selectionChanged, w, fnSel);
  fnSync = [&c, w](TChange ch) {
    switch (ch) {
      case TChange::Text:
        if (w->text() != Q(c.Text())) w->setText(Q(c.Text()));
        [[fallthrough]];
      case TChange::Selection: {
        int a = QtPos(c.Text(), c.SelStart());
        int b = QtPos(c.Text(), c.SelStart() + c.SelLength());
        if (b > a) {
          w->setSelection(a, b - a);
        } else {
          w->setCursorPosition(a);
        }
        break;
      }
      case TChange::Style:
        // MaxLength and digits-only are the model's: typed keys go through it,
        // and a code set may exceed the limit, as in the window library.
        w->setReadOnly(c.ReadOnly());
        break;
      default:
        break;
    }
  };
  return w;
}

QWidget* QtBinder::CreateMemo(TMemo& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  auto* w = new QPlainTextEdit(p);
  auto* pSync = new MemoSync(c, w, iSyncing_);  // owned by the widget
  fnSync = [pSync](TChange ch) { pSync->ModelChanged(ch); };
  return w;
}

QWidget* QtBinder::CreateCombo(TComboBox& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  auto* w = new QComboBox(p);
  w->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(w, &QComboBox::activated, w, [this, &c](int i) {
    if (!iSyncing_) c.UserSelect(i);
  });
  auto fnEditable = [this, &c, w] {
    w->setEditable(c.Style() == TComboBox::csDropDown);
    if (w->lineEdit()) {
      w->setCompleter(nullptr);  // typed text stays as typed; the model matches items
      aByWidget_[w->lineEdit()] = &c;
      QObject::connect(w->lineEdit(), &QObject::destroyed, this, [this](QObject* o) { aByWidget_.erase(o); });
      QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this, &c](const QString& s) {
        if (!iSyncing_) c.UserTypeText(s.toStdString());
      });
    }
  };
  fnSync = [&c, w, fnEditable](TChange ch) {
    if (ch == TChange::Style && w->isEditable() != (c.Style() == TComboBox::csDropDown)) fnEditable();
    if (ch == TChange::Items) {
      QStringList a;
      for (const auto& s : c.Items()) a << Q(s);
      w->clear();
      w->addItems(a);
    }
    if (ch == TChange::Items || ch == TChange::Value || ch == TChange::Style) {
      if (w->currentIndex() != c.ItemIndex()) w->setCurrentIndex(c.ItemIndex());
      if (w->isEditable() && w->currentText() != Q(c.Text())) w->setEditText(Q(c.Text()));
    }
  };
  return w;
}

QWidget* QtBinder::CreateRadioGroup(TRadioGroup& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  auto* w = new QGroupBox(p);
  auto* pGroup = new QButtonGroup(w);
  auto* pGrid = new QGridLayout(w);
  QObject::connect(pGroup, &QButtonGroup::idClicked, w, [this, &c, pGroup](int i) {
    if (iSyncing_) return;
    c.UserSelect(i);
    SyncGuard g(iSyncing_);
    if (c.ItemIndex() >= 0 && pGroup->button(c.ItemIndex())) pGroup->button(c.ItemIndex())->setChecked(true);
  });
  fnSync = [&c, w, pGroup, pGrid](TChange ch) {
    if (ch == TChange::Caption) w->setTitle(Beschriftung(c.Caption()));
    if (ch == TChange::Items || ch == TChange::Style) {
      for (QAbstractButton* b : pGroup->buttons()) delete b;
      // Items run down the columns, as the window library lays them out.
      int n = static_cast<int>(c.Items().size());
      int iRows = (n + c.Columns() - 1) / c.Columns();
      for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(Beschriftung(c.Items()[i]), w);
        pGroup->addButton(b, i);
        pGrid->addWidget(b, iRows > 0 ? i % iRows : 0, iRows > 0 ? i / iRows : 0);
      }
    }
    if (ch == TChange::Items || ch == TChange::Style || ch == TChange::Value) {
      if (QAbstractButton* b = pGroup->button(c.ItemIndex())) {
        b->setChecked(true);
      } else if (pGroup->checkedButton()) {
        pGroup->setExclusive(false);
        pGroup->checkedButton()->setChecked(false);
        pGroup->setExclusive(true);
      }
    }
  };
  return w;
}

QWidget* QtBinder::CreatePageControl(TPageControl& c, QWidget* p, std::function<void(TChange)>& fnSync) {
  auto* w = new QTabWidget(p);
  for (int i = 0; i < c.PageCount(); ++i) {
    TTabSheet* s = c.Page(i);
    QWidget* pPage = Bind(*s, nullptr);
    w->addTab(pPage, Beschriftung(s->Caption()));
    // A sheet's caption is its tab's text.
    auto fnOld = s->OnModelChanged;
    s->OnModelChanged = [fnOld, w, pPage, s](TChange ch) {
      if (fnOld) fnOld(ch);
      if (ch == TChange::Caption) w->setTabText(w->indexOf(pPage), Beschriftung(s->Caption()));
    };
  }
  QObject::connect(w, &QTabWidget::currentChanged, w, [this, &c, w](int i) {
    if (iSyncing_) return;
    c.UserSelectPage(i);
    SyncGuard g(iSyncing_);
    if (w->currentIndex() != c.ActivePageIndex()) w->setCurrentIndex(c.ActivePageIndex());
  });
  fnSync = [&c, w](TChange ch) {
    if (ch == TChange::Value && w->currentIndex() != c.ActivePageIndex()) w->setCurrentIndex(c.ActivePageIndex());
  };
  return w;
}

namespace {

// The QTimers of one model timer, one per nesting level. A handler that opens
// a modal box runs the box's event loop inside the timer's own event, and Qt
// never fires a timer again while its event is being handled; the window
// library's timer goes on firing under the box (the main loop serves the box's
// pause and emergency inputs there). So while level k is inside the handler,
// level k + 1 runs: one level per box open, each started only for that time.
class TTimerStufen : public QObject {
 public:
  TTimerStufen(TTimer& t, QObject* pParent) : QObject(pParent), t_(t) {
    Stufe(0);
    Sync();
  }
  QTimer* Erste() const { return a_[0]; }

  // Interval and enabled state onto every level that runs now.
  void Sync() {
    for (size_t i = 0; i <= iTiefe_ && i < a_.size(); ++i) Stelle(*a_[i]);
  }

 private:
  QTimer* Stufe(size_t k) {
    while (a_.size() <= k) {
      auto* q = new QTimer(this);
      const size_t i = a_.size();
      QObject::connect(q, &QTimer::timeout, this, [this, i] { Feuere(i); });
      a_.push_back(q);
    }
    return a_[k];
  }
  // Setting the interval or enabling restarts the count, as the window
  // library's timer does; an interval of 0 never fires.
  void Stelle(QTimer& q) const {
    const bool boAn = t_.Enabled() && t_.Interval() > 0;
    if (!boAn) {
      q.stop();
      return;
    }
    if (q.isActive() && q.interval() == static_cast<int>(t_.Interval())) return;  // a restart would lose its place
    q.setInterval(static_cast<int>(t_.Interval()));
    q.start();
  }
  void Feuere(size_t k) {
    iTiefe_ = k + 1;
    Stelle(*Stufe(k + 1));
    t_.Fire();
    iTiefe_ = k;
    a_[k + 1]->stop();
  }

  TTimer& t_;
  std::vector<QTimer*> a_;  // level 0 first
  size_t iTiefe_ = 0;       // levels 0 .. iTiefe_ run
};

}  // namespace

QTimer* QtBinder::BindTimer(TTimer& t) {
  auto* p = new TTimerStufen(t, this);
  aTimers_[&t] = p->Erste();
  t.OnModelChanged = [p](TChange) { p->Sync(); };
  return p->Erste();
}

bool QtBinder::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
      // A window shown or closed directly on the widget: the form follows, so
      // that its controls take input once it is on screen. Minimising (a
      // spontaneous hide) leaves the form visible, as in the window library.
      if (auto* f = dynamic_cast<TForm*>(ControlOf(o))) {
        if (iSyncing_ || (e->type() == QEvent::Hide && e->spontaneous())) return false;
        SyncGuard g(iSyncing_);
        f->SetVisible(e->type() == QEvent::Show);
      }
      return false;

    // The pointer leaving and the window losing the activation end what the
    // operator holds (a jog); they are not input, so they pass disabled controls.
    case QEvent::Leave:
      if (TControl* c = ControlOf(o)) c->UserMouseLeave();
      return false;
    case QEvent::WindowDeactivate:
      if (auto* f = dynamic_cast<TForm*>(ControlOf(o))) f->UserDeactivate();
      return false;

    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* b = dynamic_cast<TButton*>(ControlOf(o));
      if (!b) return false;
      auto* m = static_cast<QMouseEvent*>(e);
      TShiftState s = ShiftStateOf(m->modifiers(), m->buttons());
      QPoint pt = m->position().toPoint();
      if (e->type() == QEvent::MouseButtonPress) b->UserMouseDown(MouseButtonOf(m->button()), s, pt.x(), pt.y());
      if (e->type() == QEvent::MouseMove) b->UserMouseMove(s, pt.x(), pt.y());
      if (e->type() == QEvent::MouseButtonRelease) b->UserMouseUp(MouseButtonOf(m->button()), s, pt.x(), pt.y());
      return false;
    }
    default:
      return false;
  }
}

// The control whose widget (or a part of it, such as a tab bar or a radio
// button) took the focus is entered.
void QtBinder::FocusIn(QObject* o) {
  for (QObject* p = o; p; p = p->parent()) {
    if (TControl* c = ControlOf(p)) {
      if (!dynamic_cast<TForm*>(c)) c->UserEnter();
      return;
    }
  }
}

// The form's key events, once per key: for the focused widget of our window.
bool QtBinder::FormKey(QObject* o, QEvent* e) {
  if (!pForm_ || !o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  auto* k = static_cast<QKeyEvent*>(e);
  if (PopupEsc(w, k)) return false;  // the popup closes as well
  QWidget* pFocus = QApplication::focusWidget();
  if (w->window() != pFormWidget_ || (pFocus ? w != pFocus : w != pFormWidget_)) return false;
  // Held keys repeat as key-downs only, as on the original system.
  if (e->type() == QEvent::KeyRelease && k->isAutoRepeat()) return false;
  Word vk = VirtualKeyOf(*k);
  if (vk == 0) return false;
  TShiftState s = ShiftStateOf(k->modifiers());
  Word iLeft = e->type() == QEvent::KeyPress ? pForm_->UserKeyDown(vk, s) : pForm_->UserKeyUp(vk, s);
  return iLeft == 0;
}

// An open popup of our window (a menu, a list) takes the keys while it is
// open; Esc is a stop all the same. Once per key: its first receiver is the
// popup's focus widget, or the popup.
bool QtBinder::PopupEsc(QWidget* w, QKeyEvent* k) {
  QWidget* pPopup = QApplication::activePopupWidget();
  if (!pPopup || k->type() != QEvent::KeyPress || k->key() != Qt::Key_Escape) return false;
  QWidget* pEmpfaenger = pPopup->focusWidget() ? pPopup->focusWidget() : pPopup;
  QWidget* pEigner = pPopup->parentWidget();
  if (w != pEmpfaenger || !pEigner || pEigner->window() != pFormWidget_) return false;
  pForm_->UserKeyDown(VK_ESCAPE, ShiftStateOf(k->modifiers()));
  return true;
}

// Typing in an edit goes through the model: digits-only, maximum length, the
// key-press handler and the one-step undo are the model's.
bool QtBinder::EditKey(TEdit& c, QEvent* e) {
  auto* k = static_cast<QKeyEvent*>(e);
  auto* w = qobject_cast<QLineEdit*>(WidgetOf(&c));
  if (!w) return false;
  auto fnShow = [&] {
    SyncGuard g(iSyncing_);
    if (w->text() != Q(c.Text())) w->setText(Q(c.Text()));
    int a = QtPos(c.Text(), c.SelStart());
    w->setCursorPosition(a);
  };
  if (k->matches(QKeySequence::Undo)) {
    c.Undo();
    fnShow();
    return true;
  }
  if (k->key() == Qt::Key_Backspace) {
    c.UserKeyPress('\b');
    fnShow();
    return true;
  }
  if (k->key() == Qt::Key_Delete && !(k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
    c.UserDelete();
    fnShow();
    return true;
  }
  QString t = k->text();
  if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() < 127 &&
      !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    c.UserKeyPress(static_cast<char>(t[0].unicode()));
    fnShow();
    return true;
  }
  return false;
}
