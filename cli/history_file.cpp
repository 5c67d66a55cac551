#include "cli/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string Reason(int Error) {
  return std::strerror(Error);
}

std::string CannotWrite(const std::string& Path, const std::string& Why) {
  return "cannot write the history file " + Path + ": " + Why;
}

// Creates Folder and the folders above it up to Base that are missing, each private to
// the user; Base itself and what is above it are never created. Existing folders are
// left as they are. 0 or the error of the mkdir that failed.
int MakeFolders(const std::string& Folder, const std::string& Base) {
  for (size_t Slash = Folder.find('/', Base.size() + 1);; Slash = Folder.find('/', Slash + 1)) {
    const std::string Part = Folder.substr(0, Slash);
    if (::mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) {
      // A path that exists but is no folder tells itself at the next step or the open.
      return errno;
    }
    if (Slash == std::string::npos) return 0;
  }
}

// Lines written by the editor library that earlier versions used: a header line, and
// blanks written as octal escapes ("\040") and a backslash doubled.
constexpr std::string_view OldHeader = "_HiStOrY_V2_";

std::string Unescape(std::string_view Line) {
  std::string Out;
  for (size_t I = 0; I < Line.size(); ++I) {
    if (Line[I] == '\\' && I + 1 < Line.size() && Line[I + 1] == '\\') {
      Out += '\\';
      ++I;
    } else if (Line[I] == '\\' && I + 3 < Line.size() && Line[I + 1] >= '0' && Line[I + 1] <= '3' &&
               Line[I + 2] >= '0' && Line[I + 2] <= '7' && Line[I + 3] >= '0' &&
               Line[I + 3] <= '7') {
      Out += static_cast<char>((Line[I + 1] - '0') * 64 + (Line[I + 2] - '0') * 8 +
                               (Line[I + 3] - '0'));
      I += 3;
    } else {
      Out += Line[I];
    }
  }
  return Out;
}

}  // namespace

THistoryFile::~THistoryFile() {
  if (FFd >= 0) ::close(FFd);
}

std::string THistoryFile::PathFromEnvironment(std::string& CreateBelow) {
  CreateBelow.clear();
  if (const char* Named = std::getenv("NOMIRA_HISTORY")) return Named;
  std::string Dir;
  const char* State = std::getenv("XDG_STATE_HOME");
  if (State != nullptr && State[0] == '/') {
    Dir = State;
    while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
    CreateBelow = Dir.substr(0, Dir.rfind('/'));
  } else {
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/') return {};
    CreateBelow = Home;
    while (CreateBelow.size() > 1 && CreateBelow.back() == '/') CreateBelow.pop_back();
    Dir = CreateBelow + "/.local/state";
  }
  return Dir + "/nomira/history";
}

bool THistoryFile::Open(const std::string& Path, const std::string& CreateBelow,
                        std::vector<std::string>& Lines, std::string& Warning) {
  const bool Default = !CreateBelow.empty();
  Lines.clear();
  Warning.clear();
  if (Path.empty()) return false;
  FPath = Path;
  if (Default) {
    const std::string Folder = Path.substr(0, Path.rfind('/'));
    if (const int Error = MakeFolders(Folder, CreateBelow); Error != 0) {
      Warning = "cannot create the history folder " + Folder + ": " + Reason(Error);
      return false;
    }
  }
  // A device, a FIFO or a folder is never opened for writing (a FIFO nobody reads would
  // hold up the start, /dev/full fill up nothing); the null device is the usual way to
  // say "no history" and is taken so, silently.
  struct stat Info;
  if (::stat(Path.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode)) {
    if (!(S_ISCHR(Info.st_mode) && Info.st_rdev == makedev(1, 3)))
      Warning = CannotWrite(Path, "not a regular file");
    return false;
  }
  // Only the default file is created; a named one must exist.
  const int Flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (Default ? O_CREAT : 0);
  FFd = ::open(Path.c_str(), Flags, 0600);
  if (FFd < 0) {
    Warning = CannotWrite(Path, Reason(errno));
    return false;
  }
  // What was opened is what counts (the path may have changed since the look above).
  if (::fstat(FFd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid()) {
    Warning = CannotWrite(
        Path, S_ISREG(Info.st_mode) ? "it belongs to another user" : "not a regular file");
    ::close(FFd);
    FFd = -1;
    return false;
  }
  ::fcntl(FFd, F_SETFL, O_RDWR | O_APPEND);  // writes wait for the disk again

  // The last MaxBytes bytes at most, from the first whole line in them.
  ::flock(FFd, LOCK_EX);
  const off_t Size = Info.st_size;
  const off_t Start = Size > static_cast<off_t>(MaxBytes) ? Size - static_cast<off_t>(MaxBytes) : 0;
  std::string Text(static_cast<size_t>(Size - Start), '\0');
  size_t Got = 0;
  while (Got < Text.size()) {
    const ssize_t N =
        ::pread(FFd, Text.data() + Got, Text.size() - Got, Start + static_cast<off_t>(Got));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Got += static_cast<size_t>(N);
  }
  Text.resize(Got);
  std::string_view Rest = Text;
  if (Start > 0) {
    const size_t Break = Rest.find('\n');
    Rest.remove_prefix(Break == std::string_view::npos ? Rest.size() : Break + 1);
  }
  bool Old = false;
  size_t Count = 0;
  while (!Rest.empty()) {
    const size_t Break = Rest.find('\n');
    const std::string_view Line = Rest.substr(0, Break);
    Rest.remove_prefix(Break == std::string_view::npos ? Rest.size() : Break + 1);
    ++Count;
    if (Count == 1 && Start == 0 && Line == OldHeader) {
      Old = true;
      continue;
    }
    if (Line.empty()) continue;
    Lines.push_back(Old ? Unescape(Line) : std::string(Line));
  }
  if (Lines.size() > MaxLines) Lines.erase(Lines.begin(), Lines.end() - MaxLines);
  // The file is cut back to the lines kept when it has grown to twice as many, or is
  // still in the old form.
  if (Old || Count > 2 * MaxLines || Start > 0) Trim(Lines, Info.st_mode & 07777);
  ::flock(FFd, LOCK_UN);
  return true;
}

void THistoryFile::Trim(const std::vector<std::string>& Lines, unsigned Mode) {
  // The new file is written beside the real one (a link's target, not the link) and
  // renamed over it, so that a crash leaves one of the two whole.
  char Real[PATH_MAX];
  if (::realpath(FPath.c_str(), Real) == nullptr) return;
  std::string Temp = std::string(Real) + ".XXXXXX";
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) return;
  std::string Text;
  for (const std::string& Line : Lines) Text.append(Line).append("\n");
  bool Written = ::fchmod(Fd, Mode) == 0;
  for (size_t Done = 0; Written && Done < Text.size();) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    Written = N > 0;
    if (Written) Done += static_cast<size_t>(N);
  }
  Written = Written && ::fsync(Fd) == 0;
  ::close(Fd);
  if (!Written || ::rename(Temp.c_str(), Real) != 0) {
    ::unlink(Temp.c_str());
    return;
  }
  // Appends go to the new file; the lock on the old one ends with it.
  const int New = ::open(FPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (New >= 0) {
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
    FFd = New;
    ::flock(FFd, LOCK_EX);
  }
}

bool THistoryFile::Append(std::string_view Line, std::string& Warning) {
  if (FFd < 0 || Line.empty() || Line.find('\n') != std::string_view::npos) return true;
  ::flock(FFd, LOCK_EX);
  // Another session may have cut the file back meanwhile: its new file is the history.
  struct stat Mine, Named;
  if (::fstat(FFd, &Mine) == 0 && ::stat(FPath.c_str(), &Named) == 0 &&
      (Mine.st_ino != Named.st_ino || Mine.st_dev != Named.st_dev) && S_ISREG(Named.st_mode) &&
      Named.st_uid == ::geteuid()) {
    const int New = ::open(FPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (New >= 0) {
      ::close(FFd);
      FFd = New;
      ::flock(FFd, LOCK_EX);
    }
  }
  std::string Text(Line);
  Text += '\n';
  ssize_t N;
  do {
    N = ::write(FFd, Text.data(), Text.size());
  } while (N < 0 && errno == EINTR);
  const int Error = N < 0 ? errno : ENOSPC;
  ::flock(FFd, LOCK_UN);
  if (N == static_cast<ssize_t>(Text.size())) return true;
  Warning = CannotWrite(FPath, Reason(Error));
  return false;
}
