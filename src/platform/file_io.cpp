#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace {

bool boSchreibeAlles(int fd, const std::string& s) {
  size_t iFertig = 0;
  while (iFertig < s.size()) {
    const ssize_t n = ::write(fd, s.data() + iFertig, s.size() - iFertig);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    iFertig += static_cast<size_t>(n);
  }
  return true;
}

std::string sVerzeichnisVon(const std::string& sPfad) {
  const size_t i = sPfad.rfind('/');
  if (i == std::string::npos) return ".";
  return i == 0 ? "/" : sPfad.substr(0, i);
}

// The file a chain of links ends at (the path itself when it is no link); a
// relative link counts from its own directory. Empty for a loop.
std::string sEchtesZiel(std::string sPfad) {
  for (int i = 0; i < 40; ++i) {
    struct stat st;
    if (::lstat(sPfad.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return sPfad;
    char a[PATH_MAX];
    const ssize_t n = ::readlink(sPfad.c_str(), a, sizeof a - 1);
    if (n <= 0) return std::string();
    std::string sZiel(a, static_cast<size_t>(n));
    sPfad = sZiel[0] == '/' ? sZiel : sVerzeichnisVon(sPfad) + "/" + sZiel;
  }
  return std::string();
}

// Makes the rename itself durable; a failure leaves a complete file either way.
void SyncVerzeichnis(const std::string& sDir) {
  const int fd = ::open(sDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new file beside the target: "config.cfg.tmp.k3Xq9Z", created only if no
// entry of that name exists (so not through a link planted there).
int iNeueTempDatei(const std::string& sZiel, mode_t iModus, std::string& sTemp) {
  static const char acZeichen[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device zufall;
  for (int iVersuch = 0; iVersuch < 100; ++iVersuch) {
    sTemp = sZiel + ".tmp.";
    for (int k = 0; k < 6; ++k) sTemp += acZeichen[zufall() % (sizeof acZeichen - 1)];
    const int fd = ::open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, iModus);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The directory takes no new file but the file may be written: its content is
// replaced in place, without a link followed at the last step.
TSpeichern iSchreibeAnOrt(const std::string& sZiel, const std::string& sInhalt) {
  const int fd = ::open(sZiel.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return TSpeichern::fehler;
  bool boOk = boSchreibeAlles(fd, sInhalt);
  boOk = ::fsync(fd) == 0 && boOk;
  boOk = ::close(fd) == 0 && boOk;
  return boOk ? TSpeichern::gespeichert : TSpeichern::fehler;
}

}  // namespace

namespace {
// A regular file opened for reading without blocking on a FIFO or a device.
TLesen iOeffneRegulaer(const std::string& sPfad, int& fd, size_t& iGroesse) {
  if (sPfad.empty()) return TLesen::fehlt;
  fd = ::open(sPfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? TLesen::fehlt : TLesen::fehler;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TLesen::keineDatei;
  }
  iGroesse = static_cast<size_t>(st.st_size);
  return TLesen::gelesen;
}

ssize_t iLies(int fd, char* p, size_t n) {
  for (;;) {
    const ssize_t k = ::read(fd, p, n);
    if (k >= 0 || errno != EINTR) return k;
  }
}
}  // namespace

TLesen iLeseDatei(const std::string& sPfad, std::string& sInhalt, double reRaum) {
  int fd;
  size_t iGroesse;
  const TLesen i = iOeffneRegulaer(sPfad, fd, iGroesse);
  if (i != TLesen::gelesen) return i;
  std::string s;
  s.reserve(static_cast<size_t>(static_cast<double>(iGroesse) * std::max(1.0, reRaum)) + 16);
  char a[65536];
  for (;;) {
    const ssize_t n = iLies(fd, a, sizeof a);
    if (n < 0) {
      ::close(fd);
      return TLesen::fehler;
    }
    if (n == 0) break;
    s.append(a, static_cast<size_t>(n));
  }
  ::close(fd);
  sInhalt = std::move(s);
  return TLesen::gelesen;
}

TLesen iLeseDateiStueckweise(const std::string& sPfad, size_t& iGroesse,
                             const std::function<size_t(const char* p, size_t n, bool boEnde)>& fnStueck) {
  int fd;
  const TLesen i = iOeffneRegulaer(sPfad, fd, iGroesse);
  if (i != TLesen::gelesen) return i;
  // 64 KiB pieces stay in the cache between the read and the decoding.
  constexpr size_t ciStueck = 65536;
  std::unique_ptr<char[]> a(new char[2 * ciStueck]);
  size_t nOffen = 0;
  for (;;) {
    const ssize_t n = iLies(fd, a.get() + nOffen, ciStueck);
    if (n < 0) {
      ::close(fd);
      return TLesen::fehler;
    }
    nOffen += static_cast<size_t>(n);
    const bool boEnde = n == 0;
    const size_t nGenommen = std::min(fnStueck(a.get(), nOffen, boEnde), nOffen);
    if (boEnde) break;
    // A piece may leave a few bytes (a character cut by the piece's end) for the next.
    std::memmove(a.get(), a.get() + nGenommen, nOffen - nGenommen);
    nOffen -= nGenommen;
    if (nOffen > ciStueck) {
      ::close(fd);
      return TLesen::fehler;  // the reader took nothing of a whole piece: it cannot go on
    }
  }
  ::close(fd);
  return TLesen::gelesen;
}

TSpeichern iSpeichereDatei(const std::string& sPfad, const std::string& sInhalt) {
  if (sPfad.empty()) return TSpeichern::fehler;
  const std::string sZiel = sEchtesZiel(sPfad);
  if (sZiel.empty()) return TSpeichern::fehler;
  struct stat st;
  const bool boAlt = ::stat(sZiel.c_str(), &st) == 0;
  if (boAlt && !S_ISREG(st.st_mode)) return TSpeichern::fehler;
  if (boAlt && ::faccessat(AT_FDCWD, sZiel.c_str(), W_OK, AT_EACCESS) != 0) return TSpeichern::schreibgeschuetzt;

  // A new file gets what the umask leaves of rw for all, as any new file would.
  std::string sTemp;
  const int fd = iNeueTempDatei(sZiel, boAlt ? 0600 : 0666, sTemp);
  if (fd < 0) {
    if (boAlt && (errno == EACCES || errno == EPERM || errno == EROFS)) return iSchreibeAnOrt(sZiel, sInhalt);
    return TSpeichern::fehler;
  }
  bool boOk = boSchreibeAlles(fd, sInhalt);
  if (boAlt) boOk = ::fchmod(fd, st.st_mode & 07777) == 0 && boOk;
  boOk = ::fsync(fd) == 0 && boOk;
  boOk = ::close(fd) == 0 && boOk;
  boOk = boOk && std::rename(sTemp.c_str(), sZiel.c_str()) == 0;
  if (!boOk) {
    ::unlink(sTemp.c_str());
    return TSpeichern::fehler;
  }
  SyncVerzeichnis(sVerzeichnisVon(sZiel));
  return TSpeichern::gespeichert;
}
