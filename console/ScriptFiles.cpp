#include "console/ScriptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>


namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string JoinPath(const std::string& Directory, const std::string& File) {
  if (Directory.empty()) return File;
  if (Directory.back() == '/') return Directory + File;
  return Directory + "/" + File;
}

// The number of line breaks in Text, CR LF counted once: the 0-based line its end is in.
size_t LinesBefore(std::string_view Text) {
  size_t Lines = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\n' || (Text[I] == '\r' && (I + 1 == Text.size() || Text[I + 1] != '\n')))
      ++Lines;
  }
  return Lines;
}

}  // namespace

std::vector<std::string> ListScripts(const std::string& Directory) {
  namespace fs = std::filesystem;
  std::vector<std::string> Names;
  std::error_code Error;
  fs::directory_iterator It(Directory.empty() ? fs::path(".") : fs::path(Directory), Error);
  if (Error) return Names;
  for (const fs::directory_iterator End; It != End; It.increment(Error)) {
    if (Error) break;
    const std::string File = It->path().filename().string();
    if (File.size() < ScriptSuffix.size() || !File.ends_with(ScriptSuffix)) continue;
    // Permissions and dot-names do not matter; only directories (and other non-files such
    // as sockets) stay out. A link counts as what it points to.
    std::error_code StatError;
    if (!It->is_regular_file(StatError)) continue;
    Names.push_back(File.substr(0, File.size() - ScriptSuffix.size()));
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

void SplitScriptText(std::string_view Text, std::vector<std::string>& Lines,
                     TScriptTextNotes* Notes) {
  Lines.clear();
  TScriptTextNotes Found;
  if (Text.starts_with(ByteOrderMark)) {
    Text.remove_prefix(ByteOrderMark.size());
    Found.ByteOrderMark = true;
  }
  const size_t Nul = Text.find('\0');
  if (Nul != std::string_view::npos) {
    Text = Text.substr(0, Nul);
    Found.NullEnded = true;
    Found.NullLine = LinesBefore(Text);
  }
  if (Notes != nullptr) *Notes = Found;
  const char* Start = Text.data();
  const char* const End = Start + Text.size();
  // Counting the breaks first (a loop the compiler vectorises) sizes the array once: a
  // long script's lines are then never moved while it grows. CR LF counts twice, which
  // only reserves more than needed.
  size_t Breaks = 0;
  for (const char* Q = Start; Q != End; ++Q) Breaks += (*Q == '\n') | (*Q == '\r');
  Lines.reserve(Breaks + 1);
  for (const char* Q = Start; Q != End; ++Q) {
    // Both break characters lie below every printable one: one test passes the rest.
    if (static_cast<unsigned char>(*Q) > '\r' || (*Q != '\n' && *Q != '\r')) continue;
    Lines.emplace_back(Start, static_cast<size_t>(Q - Start));
    if (*Q == '\r' && Q + 1 != End && Q[1] == '\n') ++Q;
    Start = Q + 1;
  }
  if (Start != End) Lines.emplace_back(Start, static_cast<size_t>(End - Start));
}

bool ReadScriptLines(const std::string& Path, std::vector<std::string>& Lines) {
  std::error_code Error;
  return ReadScriptLines(Path, Lines, Error);
}

bool ReadScriptLines(const std::string& Path, std::vector<std::string>& Lines,
                     std::error_code& Error, TScriptTextNotes* Notes) {
  Lines.clear();
  Error.clear();
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    Error.assign(errno, std::generic_category());
    return false;
  }
  // A regular file is read straight into a text of its size and one byte more, where
  // the end shows; whatever the size does not tell (a file that grew meanwhile, a pipe, a
  // file of /proc) makes the text grow by doubling.
  struct stat Info;
  size_t Size = 0;
  if (::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0)
    Size = static_cast<size_t>(Info.st_size);
  const size_t First = Size > 0 ? Size + 1 : 65536;
  std::string Text;
  Text.resize(First);
  size_t Filled = 0;
  for (;;) {
    if (Filled == Text.size()) Text.resize(std::max<size_t>(Text.size() * 2, 65536));
    const ssize_t Got = ::read(Fd, Text.data() + Filled, Text.size() - Filled);
    if (Got < 0) {
      if (errno == EINTR) continue;
      Error.assign(errno, std::generic_category());  // e.g. EISDIR for a directory
      ::close(Fd);
      Lines.clear();
      return false;
    }
    if (Got == 0) break;
    Filled += static_cast<size_t>(Got);
  }
  ::close(Fd);
  SplitScriptText(std::string_view(Text.data(), Filled), Lines, Notes);
  return true;
}

bool CreateScriptFile(const std::string& Name, const std::string& Directory) {
  const std::string Path = JoinPath(Directory, Name + std::string(ScriptSuffix));
  struct stat Info;
  if (::stat(Path.c_str(), &Info) == 0) {
    // An existing file is left alone; a directory of that name cannot become a script.
    if (!S_ISDIR(Info.st_mode)) return false;
    throw std::system_error(EISDIR, std::generic_category(), Path);
  }
  const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0) {
    if (errno == EEXIST) return false;  // created by someone else meanwhile
    throw std::system_error(errno, std::generic_category(), Path);
  }
  ::close(Fd);
  return true;
}

namespace {

// Cuts blanks (spaces, tabs, line breaks) at both ends of Name.
void TrimBlanks(std::string& Name) {
  constexpr std::string_view Blanks = " \t\r\n\v\f";
  const size_t First = Name.find_first_not_of(Blanks);
  if (First == std::string::npos) {
    Name.clear();
    return;
  }
  Name.erase(Name.find_last_not_of(Blanks) + 1);
  Name.erase(0, First);
}

}  // namespace

TScriptNameFault TrimScriptName(std::string& Name) {
  const std::string_view Suffix = ScriptSuffix;
  // A blank at either end is invisible in the list and a trap in a file name.
  TrimBlanks(Name);
  if (Name.size() >= Suffix.size() &&
      std::string_view(Name).substr(Name.size() - Suffix.size()) == Suffix) {
    Name.resize(Name.size() - Suffix.size());
    TrimBlanks(Name);
  }
  if (Name.empty()) return TScriptNameFault::Empty;
  if (Name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    return TScriptNameFault::Separator;
  if (Name == "." || Name == "..") return TScriptNameFault::DotName;
  return TScriptNameFault::None;
}
