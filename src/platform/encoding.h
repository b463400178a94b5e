// Text encodings of job files: the program holds UTF-8; files may be read and
// written as Windows-1252 (the encoding the open dialog offers besides UTF-8).
#pragma once
#include <string>
#include <string_view>

#include "platform/dialogs.h"

std::string Windows1252ToUtf8(std::string_view s);
// Characters without a Windows-1252 code become '?'; false when that happened
// or the input was not valid UTF-8.
bool Utf8ToWindows1252(std::string_view s, std::string& sOut);

// From and to the program's UTF-8 in the given encoding. Decoding a file that
// claims UTF-8 but is not valid UTF-8 falls back to Windows-1252 per invalid
// byte, so no byte is lost.
std::string DecodeText(std::string_view sBytes, TTextEncoding e);
std::string EncodeText(std::string_view sUtf8, TTextEncoding e);
