// Script files: NAME.nomira.txt in the script folder, listed, read as lines, named and
// created. The window's script list and nomira-cli both use these; running a script is
// the console's (TConsole::ExecuteScript).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

inline constexpr std::string_view ScriptSuffix = ".nomira.txt";

// What reading a script's text noticed beside its lines.
struct TScriptTextNotes {
  // A UTF-8 byte-order mark opened the text and was skipped.
  bool ByteOrderMark = false;
  // A null character ended the text: the lines after it are not read. NullLine is the
  // 0-based number of the line it stands in.
  bool NullEnded = false;
  size_t NullLine = 0;
};

// The names of the scripts in Directory ("" means the current directory), sorted: the
// regular files named NAME.nomira.txt, whatever their permissions.
std::vector<std::string> ListScripts(const std::string& Directory = "");

// Cuts a script's text into lines: CR, LF and CR LF end a line, a last line without a
// break counts, a null character ends the text, and a UTF-8 byte-order mark at the start
// is skipped (an editor's mark, not the script's). Notes, when given, says what was met.
void SplitScriptText(std::string_view Text, std::vector<std::string>& Lines,
                     TScriptTextNotes* Notes = nullptr);

// Reads a file as lines (see SplitScriptText). On failure Lines is left empty; the
// second form also tells why (for nomira-cli's message) and what the text held.
bool ReadScriptLines(const std::string& Path, std::vector<std::string>& Lines);
bool ReadScriptLines(const std::string& Path, std::vector<std::string>& Lines,
                     std::error_code& Error, TScriptTextNotes* Notes = nullptr);

// Creates Name + ".nomira.txt" in Directory when missing. Returns true when it was
// created; throws std::system_error when the file cannot be created.
bool CreateScriptFile(const std::string& Name, const std::string& Directory = "");

// Why a name typed for a new script names no file of the script folder.
enum class TScriptNameFault {
  None,       // a good name
  Empty,      // nothing left once a typed ".nomira.txt" is cut
  Separator,  // holds "/" (or a null character): it would name a file in another folder
  DotName,    // "." or "..": a folder, not a file
};

// A name typed for a new script: blanks at either end are cut (a name that is blanks
// alone is empty), then a ".nomira.txt" at its end, so that the suffix is not doubled;
// the rest must name a file of the script folder itself.
TScriptNameFault TrimScriptName(std::string& Name);
