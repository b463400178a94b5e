// Reading and replacing the program's own files (settings, position, job
// files) so that neither a special file nor a planted link can make a read
// block or a save write somewhere else, and a save keeps what the operator set
// on the file.
#pragma once
#include <functional>
#include <string>

enum class TLesen { gelesen, fehlt, keineDatei, fehler };

// The whole file. Only a regular file is read: a FIFO, a device or a directory
// gives keineDatei without blocking (the open does not wait for a writer).
// reRaum: the string's capacity in multiples of the file's size, for a caller
// that widens the text in place afterwards.
TLesen iLeseDatei(const std::string& sPfad, std::string& sInhalt, double reRaum = 1.0);

// The same file handed over in pieces, for a reader that decodes as it reads
// instead of holding the raw bytes as well. fnStueck gets the bytes not taken
// yet (those it left at its last call first) and returns how many it took;
// it is called once more with boEnde at the end of the file and must then
// take all. iGroesse is the file's size, known before the first piece.
TLesen iLeseDateiStueckweise(const std::string& sPfad, size_t& iGroesse,
                             const std::function<size_t(const char* p, size_t n, bool boEnde)>& fnStueck);

enum class TSpeichern { gespeichert, schreibgeschuetzt, fehler };

// Replaces the file's content. A link is followed to its real target, which is
// replaced there, so the link stays. The new content goes to a temporary file of
// a unique name created exclusively (never through a link) beside the target,
// with the old file's permission bits; it is flushed to disk, renamed over the
// target, and the directory is flushed too, so a failed or cut-off save leaves
// the old file whole. A file the user may not write is not replaced
// (schreibgeschuetzt). When only the directory is not writable, the file is
// written in place, the one way left.
TSpeichern iSpeichereDatei(const std::string& sPfad, const std::string& sInhalt);
