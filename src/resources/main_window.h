// The real main window: the control model of TForm1 mirrored onto Qt widgets
// by the binder, with this window's own dress: the image list, fonts, the
// digital position displays, the logo, flags and hardware pictures, the two
// wiring diagrams, the splash window, the timers, and the previews that keep
// the machine's proportions when the window changes size.
#pragma once
#include <memory>
#include <vector>

#include <QObject>

#include "qt/binder.h"
#include "resources/version_tab.h"

class QWidget;
class QLabel;
class TForm1;
class TControl;

class VellomatWindow : public QObject {
 public:
  // Lays out and binds the whole window; nothing is shown yet. The form must
  // outlive this object.
  explicit VellomatWindow(TForm1& f);
  ~VellomatWindow() override;

  QWidget* Widget() const { return pWindow_; }
  QtBinder& Binder() { return binder_; }
  QWidget* WidgetOf(const TControl& c) const { return binder_.WidgetOf(&c); }
  QWidget* SplashWidget() const { return pSplash_; }
  // The view of Memo1 (0) or Memo2 (1).
  QWidget* MemoViewOf(int i) const { return aMemoViews_.at(static_cast<size_t>(i)); }
  TVersionsSeite& Version() { return version_; }
  class ToolpathView* Toolpath() const { return pToolpath_; }
  // Shows the window centred on the screen, the splash above it.
  void Show();
  // Scale of the two preview frames at the present size (1.0 at the design size).
  double PreviewScale() const { return reFaktor_; }
  // From now on SIGTERM, SIGHUP and SIGINT end the program as closing the
  // window does, without the question about an edited job file.
  void BeendeBeiSignalen();
  // Stops the machine, saves the position and closes the window without asking.
  void SchliesseOhneFrage();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Dress();
  void BuildSplash();
  void Resized(int iBreite, int iHoehe);
  void ScalePreview(TControl& rahmen, TControl& innen, TControl& bild);
  void Watch(TControl& c, void (VellomatWindow::*pFn)());
  void CoalesceCanvas(class TImage& img);
  void ScalePreviews();
  QLabel* Picture(QWidget* pParent, const class QPixmap& p, int x, int y);

  TForm1& f_;
  TVersionsSeite version_;
  QtBinder binder_;
  QWidget* pWindow_ = nullptr;
  QWidget* pSplash_ = nullptr;
  std::vector<QWidget*> aDigital_;
  std::vector<QWidget*> aMemoViews_;
  class ToolpathView* pToolpath_ = nullptr;
  double reFaktor_ = 1.0;
  bool boSplash_ = false;
  bool boOhneFrage_ = false;
  std::unique_ptr<class SignalWatch> pSignale_;
};
