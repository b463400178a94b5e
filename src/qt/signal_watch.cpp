/*
 * Brings signals into the event loop: the handler only writes the signal's number to a pipe, and a
 * notifier on the other end calls fn_ from ordinary code. The pipe is shared by the process, so
 * one watch may exist at a time.
 */
#include "qt/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

namespace {
const int aiSignale[3] = {SIGTERM, SIGHUP, SIGINT};
int aiPipe[2] = {-1, -1};

void Handler(int iSignal) {
  // The interrupted code may be about to read errno, which write can change.
  const int iErrno = errno;
  const unsigned char c = static_cast<unsigned char>(iSignal);
  // A full pipe loses only a repeat of a signal already waiting to be read.
  [[maybe_unused]] const ssize_t n = ::write(aiPipe[1], &c, 1);
  errno = iErrno;
}
}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> fn, QObject* pParent) : QObject(pParent), fn_(std::move(fn)) {
  // Made before the handlers are installed, which need it. Without a pipe the signals keep their
  // former actions.
  if (::pipe2(aiPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    aiPipe[0] = aiPipe[1] = -1;
    return;
  }
  pNotifier_ = new QSocketNotifier(aiPipe[0], QSocketNotifier::Read, this);
  QObject::connect(pNotifier_, &QSocketNotifier::activated, this, [this] { Lies(); });
  struct sigaction sa {};
  sa.sa_handler = Handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) ::sigaction(aiSignale[i], &sa, &aAlt_[i]);
}

SignalWatch::~SignalWatch() {
  if (aiPipe[0] < 0) return;
  // Handlers go first, so that none writes to a closed descriptor.
  for (int i = 0; i < 3; ++i) ::sigaction(aiSignale[i], &aAlt_[i], nullptr);
  delete pNotifier_;
  ::close(aiPipe[0]);
  ::close(aiPipe[1]);
  aiPipe[0] = aiPipe[1] = -1;
}

void SignalWatch::Lies() {
  unsigned char c = 0;
  // Non-blocking, so the loop ends once the pipe is empty.
  while (::read(aiPipe[0], &c, 1) == 1)
    if (fn_) fn_(c);
}
