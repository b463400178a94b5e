// The binder: one real Qt widget per control of the model, kept in step both
// ways. Model to widget through each control's OnModelChanged; widget to model
// through the controls' user API, so the model's event rules hold (a code change
// of a combo box's index fires nothing, a user's choice fires OnChange, ...).
//
// Geometry comes from the model (absolute positions inside the parent). The
// binder must be destroyed before the controls it binds; it unhooks them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/controls.h"

class QKeyEvent;
class QTimer;

class QtBinder : public QObject {
 public:
  explicit QtBinder(QObject* pParent = nullptr);
  ~QtBinder() override;

  // Pictures of the picture buttons, by ImageIndex.
  void SetImageList(std::vector<QIcon> a);

  // The window for the form, with a widget for every control below it, and the
  // keyboard routed through the form (its OnKeyDown sees every key first).
  QWidget* BindForm(TForm& form);
  // A widget for one control and its children, under pParent (nullptr: a window).
  QWidget* Bind(TControl& c, QWidget* pParent);
  // The timer becomes a QTimer that calls OnTimer.
  QTimer* BindTimer(TTimer& t);

  QWidget* WidgetOf(const TControl* c) const;
  QTimer* TimerOf(const TTimer* t) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct TEntry {
    TControl* pControl;
    QPointer<QWidget> pWidget;  // null once Qt has destroyed it
    std::function<void(TChange)> fnSync;  // the control's own properties
  };
  QWidget* Create(TControl& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  QWidget* CreateEdit(TEdit& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  QWidget* CreateMemo(TMemo& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  QWidget* CreateCombo(TComboBox& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  QWidget* CreateRadioGroup(TRadioGroup& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  QWidget* CreatePageControl(TPageControl& c, QWidget* pParent, std::function<void(TChange)>& fnSync);
  void SyncCommon(TControl& c, QWidget* w, TChange ch);
  bool FormKey(QObject* o, QEvent* e);
  bool PopupEsc(QWidget* w, QKeyEvent* k);
  void FocusIn(QObject* o);
  bool EditKey(TEdit& c, QEvent* e);
  TControl* ControlOf(QObject* o) const;

  std::vector<QIcon> aImages_;
  std::map<const TControl*, TEntry> aEntries_;
  std::map<const QObject*, TControl*> aByWidget_;
  std::map<const TTimer*, QTimer*> aTimers_;
  std::vector<TButton*> aPictureButtons_;
  TForm* pForm_ = nullptr;
  QWidget* pFormWidget_ = nullptr;
  std::unique_ptr<QWidget> pOwnedWindow_;
  class KeyRouter;
  std::unique_ptr<KeyRouter> pKeys_;
  // Set while the model is copied into a widget, so the widget's signals are
  // not taken for user actions.
  int iSyncing_ = 0;
};
