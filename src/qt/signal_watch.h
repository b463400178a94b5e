// SIGTERM, SIGHUP and SIGINT (logout, shutdown, a closed terminal, Ctrl+C)
// reach the program as a call on the GUI thread, so that it can stop the
// machine and save the position as when the window is closed. The handler only
// writes the signal's number into a pipe (async-signal-safe); a socket
// notifier on the other end makes the call from the event loop.
#pragma once
#include <csignal>
#include <functional>

#include <QObject>

class QSocketNotifier;

class SignalWatch : public QObject {
 public:
  // fn runs on the GUI thread once per signal that arrived. One watch at a time.
  explicit SignalWatch(std::function<void(int)> fn, QObject* pParent = nullptr);
  // The earlier handlers come back.
  ~SignalWatch() override;

 private:
  void Lies();
  std::function<void(int)> fn_;
  QSocketNotifier* pNotifier_ = nullptr;
  struct sigaction aAlt_[3]{};
};
