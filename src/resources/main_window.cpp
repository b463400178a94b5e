#include "resources/toolpath_view.h"
#include "resources/main_window.h"

#include <QVBoxLayout>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "console/form.h"
#include "platform/edition.h"
#include "platform/edition_options.h"
#include "qt/signal_watch.h"
#include "resources/digital_display.h"
#include "resources/memo_view.h"
#include "resources/pictures.h"
#include "resources/pin_diagram.h"
#include "resources/window_layout.h"

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The window's font, as designed; another sans font stands in where it is missing.
QFont FensterSchrift() {
  QFont f("Tahoma");
  f.setStyleHint(QFont::SansSerif);
  f.setPointSize(8);
  return f;
}

// Splash window: the picture left, the texts and the version facts right.
constexpr int ciSplashB = 678, ciSplashH = 369;
}  // namespace

VellomatWindow::VellomatWindow(TForm1& f) : f_(f), version_(f) {
  LegeFensterAus(f_);
  if (!EditionOptionen().boHardwareBilder) f_.GroupBoxHardware.SetVisible(false);
  binder_.SetImageList(BildListe());
  pWindow_ = binder_.BindForm(f_);
  pWindow_->setFont(FensterSchrift());
  binder_.BindTimer(f_.Timer1);
  Dress();
  BuildSplash();
  pWindow_->setMinimumSize(ciFensterMinBreite, ciFensterMinHoehe);
  pWindow_->installEventFilter(this);
  // A preview drawing is a million line steps at most: the image widgets are
  // told once per event-loop turn, not once per step.
  for (TImage* img : {&f_.ImageVorschauS1, &f_.ImageVorschauS3}) CoalesceCanvas(*img);
  // The preview frames are re-scaled whenever the console lays them out anew.
  for (TControl* c : std::initializer_list<TControl*>{&f_.Panel6, &f_.Panel7, &f_.ImageVorschauS1, &f_.Panel5,
                                                      &f_.Panel8, &f_.ImageVorschauS3})
    Watch(*c, &VellomatWindow::ScalePreviews);
}

VellomatWindow::~VellomatWindow() {
  if (pWindow_) pWindow_->removeEventFilter(this);
}

void VellomatWindow::Watch(TControl& c, void (VellomatWindow::*pFn)()) {
  auto fnAlt = c.OnModelChanged;
  c.OnModelChanged = [this, fnAlt, pFn](TChange ch) {
    if (fnAlt) fnAlt(ch);
    if (ch == TChange::Bounds) (this->*pFn)();
  };
}

void VellomatWindow::CoalesceCanvas(TImage& img) {
  auto fnAlt = img.OnModelChanged;
  auto pOffen = std::make_shared<bool>(false);
  img.OnModelChanged = [this, fnAlt, pOffen](TChange ch) {
    if (ch != TChange::Canvas) {
      if (fnAlt) fnAlt(ch);
      return;
    }
    if (*pOffen) return;
    *pOffen = true;
    QTimer::singleShot(0, pWindow_, [fnAlt, pOffen] {
      *pOffen = false;
      if (fnAlt) fnAlt(TChange::Canvas);
    });
  };
}

QLabel* VellomatWindow::Picture(QWidget* pParent, const QPixmap& p, int x, int y) {
  auto* l = new QLabel(pParent);
  l->setPixmap(p);
  l->setGeometry(x, y, p.width(), p.height());
  l->show();
  return l;
}

void VellomatWindow::Dress() {
  // The job texts: views that draw only their visible lines.
  for (TMemo* m : {&f_.Memo1, &f_.Memo2}) {
    QWidget* pAlt = WidgetOf(*m);
    auto* v = new MemoView(*m, pAlt->parentWidget());
    v->Adopt(pAlt);
    aMemoViews_.push_back(v);
  }
  // The toolpath view fills its tab.
  if (QWidget* pSeite = WidgetOf(f_.TabSheetBahn)) {
    pToolpath_ = new ToolpathView(f_, pSeite);
    auto* l = new QVBoxLayout(pSeite);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pToolpath_);
  }
  // Sheets the edition does without (the earlier edition's second picture tab)
  // have no tab.
  if (auto* tabs = qobject_cast<QTabWidget*>(WidgetOf(f_.PageControl1)))
    for (int i = 0; i < f_.PageControl1.PageCount(); ++i) tabs->setTabVisible(i, f_.PageControl1.Page(i)->Visible());

  // Program tab: the logo above the jog group.
  Picture(WidgetOf(f_.TabSheet1), LogoBild(312, 52), 8, 6);

  // The four position displays in the digital style, each with its axis letter.
  static const char* const asAchse[4] = {"X", "Y", "Z", "A"};
  TLabel* aAnzeige[4] = {&f_.Label2, &f_.Label3, &f_.Label4, &f_.Label5};
  auto* pDigital = new DigitalDisplay(pWindow_);
  for (int i = 0; i < 4; ++i) {
    QWidget* w = WidgetOf(*aAnzeige[i]);
    w->installEventFilter(pDigital);
    w->update();
    aDigital_.push_back(w);
    auto* l = new QLabel(asAchse[i], WidgetOf(f_.GroupBox3));
    QFont fo = l->font();
    fo.setPixelSize(24);
    fo.setBold(true);
    l->setFont(fo);
    l->setGeometry(10, aAnzeige[i]->Top(), 24, aAnzeige[i]->Height());
    l->show();
  }

  // Settings tab: the supported hardware.
  if (QWidget* w = WidgetOf(f_.GroupBoxHardware)) {
    Picture(w, BoxBild(150, 140), 8, 22);
    if (EditionOptionen().boAchseA) Picture(w, MaschinenBild(150, 140), 170, 22);
  }

  // Picture tabs: the wiring diagrams, drawn from the pin assignment.
  const std::pair<TImage*, TAnschlussBild> aBilder[] = {{&f_.ImageAnschluss1, TAnschlussBild::Steuerkarte},
                                                        {&f_.ImageAnschluss2, TAnschlussBild::Endschalter}};
  for (const auto& [pImage, iArt] : aBilder) {
    QWidget* w = WidgetOf(*pImage);
    auto* d = new PinDiagram(f_, iArt, w);
    d->setGeometry(0, 0, pImage->Width(), pImage->Height());
    d->show();
  }

  // Version tab: the logo and the two flags.
  if (QWidget* w = WidgetOf(version_.GroupBox8)) {
    Picture(w, FlaggeDeutsch(60, 36), 16, 28);
    Picture(w, FlaggeEnglisch(60, 36), 120, 28);
    for (auto [x, s] : {std::pair{16, "Deutsch"}, std::pair{120, "English"}}) {
      auto* l = new QLabel(s, w);
      l->setGeometry(x, 68, 90, 18);
      l->show();
    }
  }
  Picture(WidgetOf(f_.TabSheet4), LogoBild(400, 70), 16, 460);
}

void VellomatWindow::BuildSplash() {
  TSplash& s = f_.Splash;
  // Binding shows the window at once and re-parenting hides it again, which
  // the form would follow: whether it is to be shown is taken now.
  boSplash_ = s.boOffen && s.Fenster.Visible();
  s.Label1.SetBounds(300, 24, 360, 26);
  s.Label2.SetBounds(300, 52, 360, 22);
  s.LabelHinweis.SetBounds(300, 84, 360, 40);
  s.Label1.SetFontBold(true);
  pSplash_ = binder_.Bind(s.Fenster, nullptr);
  pSplash_->setParent(pWindow_, Qt::Tool);
  pSplash_->setFont(FensterSchrift());
  pSplash_->setFixedSize(ciSplashB, ciSplashH);
  pSplash_->setAutoFillBackground(true);
  Picture(pSplash_, LogoBild(270, 60), 16, 20);
  Picture(pSplash_, MaschinenBild(260, 200), 20, 100);
  int y = 150;
  for (const auto& [sText, sWert] : s.aFakten) {
    auto* a = new QLabel(Q(sText), pSplash_);
    a->setGeometry(300, y, 130, 18);
    auto* b = new QLabel(Q(sWert), pSplash_);
    b->setGeometry(440, y, 220, 18);
    a->show();
    b->show();
    y += 22;
  }
  auto* pFlaggen = new QWidget(pSplash_);
  pFlaggen->setGeometry(300, y + 10, 120, 24);
  Picture(pFlaggen, FlaggeDeutsch(36, 22), 0, 0);
  Picture(pFlaggen, FlaggeEnglisch(36, 22), 44, 0);
  pFlaggen->show();
  binder_.BindTimer(s.Timer1);
  pSplash_->hide();
}

void VellomatWindow::Show() {
  if (QScreen* sc = QGuiApplication::primaryScreen()) {
    QRect r = sc->availableGeometry();
    pWindow_->move(r.center() - QPoint(pWindow_->width() / 2, pWindow_->height() / 2));
  }
  pWindow_->show();
  if (boSplash_ && f_.Splash.boOffen) {
    pSplash_->move(pWindow_->geometry().center() - QPoint(ciSplashB / 2, ciSplashH / 2));
    f_.Splash.Fenster.Show();
    pSplash_->show();
    pSplash_->raise();
  }
}

void VellomatWindow::BeendeBeiSignalen() {
  pSignale_ = std::make_unique<SignalWatch>([this](int) { SchliesseOhneFrage(); });
}

// A signal may come while a modal box runs its own event loop: the position is
// saved at once, and every event loop is told to end, not only the window's.
void VellomatWindow::SchliesseOhneFrage() {
  boOhneFrage_ = true;
  f_.FormClose(nullptr);
  f_.MyMachine->SavePos();
  pWindow_->close();
  QCoreApplication::exit(0);
}

bool VellomatWindow::eventFilter(QObject* o, QEvent* e) {
  // Closing asks about an edited job file, then stops the machine and waits
  // for the box's stop report; the position is saved when the form goes.
  if (o == pWindow_ && e->type() == QEvent::Close) {
    bool boDarf = true;
    if (!boOhneFrage_) f_.FormCloseQuery(nullptr, boDarf);
    if (!boDarf) {
      e->ignore();
      return true;
    }
    f_.FormClose(nullptr);
    return false;
  }
  if (o == pWindow_ && e->type() == QEvent::Resize) {
    auto* r = static_cast<QResizeEvent*>(e);
    Resized(r->size().width(), r->size().height());
  }
  return false;
}

void VellomatWindow::Resized(int iBreite, int iHoehe) {
  if (QWidget* w = WidgetOf(f_.PageControl1)) w->setGeometry(0, 0, iBreite, iHoehe);
  reFaktor_ = PasseFensterAn(f_, iBreite, iHoehe);
  ScalePreviews();
}

void VellomatWindow::ScalePreviews() {
  ScalePreview(f_.Panel6, f_.Panel7, f_.ImageVorschauS1);
  ScalePreview(f_.Panel5, f_.Panel8, f_.ImageVorschauS3);
}

// The frame keeps its top-left corner; frame, inner panel and image grow or
// shrink by the same factor, so the drawing keeps the machine's proportions.
// The image widget scales its bitmap to its own size.
void VellomatWindow::ScalePreview(TControl& rahmen, TControl& innen, TControl& bild) {
  QWidget* wr = WidgetOf(rahmen);
  QWidget* wi = WidgetOf(innen);
  QWidget* wb = WidgetOf(bild);
  if (!wr || !wi || !wb) return;
  const double s = reFaktor_;
  auto skaliert = [s](int i) { return static_cast<int>(std::lround(i * s)); };
  wr->setGeometry(rahmen.Left(), rahmen.Top(), skaliert(rahmen.Width()), skaliert(rahmen.Height()));
  wi->setGeometry(skaliert(innen.Left()), skaliert(innen.Top()), skaliert(innen.Width()), skaliert(innen.Height()));
  wb->setGeometry(skaliert(bild.Left()), skaliert(bild.Top()), skaliert(bild.Width()), skaliert(bild.Height()));
}
