// How a front end reads the console's 8-bit text: as UTF-8 when it is valid UTF-8, else as
// Windows-1252 (what script files written on Windows hold). An incomplete UTF-8 sequence
// at the very end of a text as long as the log's or the history's cut (which cuts bytes,
// not characters) does not spoil the rest of the line: it is left out.
#pragma once

#include <cstddef>
#include <string_view>

// ConsoleUtf8Length's answer for a text that is read as Windows-1252.
inline constexpr size_t NotUtf8 = std::string_view::npos;

// How many leading bytes of Bytes to read as UTF-8 (all of them, or all but a sequence
// cut at the end), or NotUtf8 when the whole text is read as Windows-1252.
size_t ConsoleUtf8Length(std::string_view Bytes);

// One Windows-1252 byte as a UTF-16 code unit. The five codes Windows-1252 leaves
// undefined keep their C1 control value, as browsers do.
char16_t Cp1252Char(unsigned char Byte);
