// Job files on disk: reading and writing the lines of a text in one of the
// encodings the open dialog offers. The texts in the controls are UTF-8; a file
// written in an encoding reads back as it was written in the same encoding.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/line_index.h"

// Why a file could not be read.
enum class TLeseFehler { keiner, nichtLesbar, utf16Ungueltig };

// Reads all lines of a regular file ("\r\n", "\n" or "\r" ends a line; a final line end starts no
// further line, so "A\r\n\r\n" is the two lines "A" and ""). UTF-8: a leading
// byte-order mark is dropped, and bytes that are no valid UTF-8 are read as
// Windows-1252, so an old file opened with the wrong choice still shows its
// umlauts. A file starting with a UTF-16 byte-order mark is read as UTF-16
// whatever was chosen, and iEncoding is set to its byte order so that a save
// writes it back the same way; an odd byte count or a lone surrogate refuses it.
TLeseFehler iLeseTextDatei(const std::string& sName, TTextEncoding& iEncoding, std::vector<std::string>& asZeilen);

// A job text in the memo's form with its line starts, as TMemo::TakeText
// takes them: breaks "\r\n", the final break dropped unless the last line is
// empty, aZeilenStart[n] the offset of line n.
struct TJobText {
  std::string sText;
  TLineIndex aZeilenStart;
};

// The same file as the text a memo shows after SetLines of those lines,
// decoded while it is read: no line is a string of its own, and the raw
// bytes are never held beside the text. iEncoding and text change only when
// the file was read.
TLeseFehler iLeseJobText(const std::string& sName, TTextEncoding& iEncoding, TJobText& text);
// A decoded text with any breaks in the memo's form.
TJobText JobTextAus(std::string&& s);

// Writes the lines with "\r\n" after each, through the platform's safe save
// (a failed write leaves the old file whole; a link, the permission bits and a
// write protection are respected). Windows-1252: a character the code page
// lacks is written as '?'; the five bytes the code page leaves undefined were
// read as U+0081 etc. and go back as the same bytes. UTF-16: with its
// byte-order mark.
TSpeichern iSchreibeTextDatei(const std::string& sName, TTextEncoding iEncoding,
                              const std::vector<std::string>& asZeilen);

bool boDateiExistiert(const std::string& sName);
// The name without its directory ("/a/b/job.plt" gives "job.plt"; '\\' counts too).
std::string sOhnePfad(const std::string& sName);

// Conversions between UTF-8 and Windows-1252.
std::string sUtf8AusCp1252(const std::string& s);
std::string sCp1252AusUtf8(const std::string& s);
