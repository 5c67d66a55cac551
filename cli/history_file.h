// The history file of nomira-cli's line editor: the typed lines of earlier sessions,
// one a line, oldest first. It is only ever read and written as a regular file of the
// user's: lines are appended, so sessions at the same time keep each other's lines, and
// reading takes at most the last MaxLines lines of the last MaxBytes bytes, so no file
// can hold up the start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class THistoryFile {
 public:
  static constexpr size_t MaxLines = 1000;
  static constexpr size_t MaxBytes = size_t{1} << 20;

  THistoryFile() = default;
  ~THistoryFile();
  THistoryFile(const THistoryFile&) = delete;
  THistoryFile& operator=(const THistoryFile&) = delete;

  // Opens the history at Path and reads its lines into Lines. For the default file,
  // CreateBelow names the existing folder (the home folder, or the one above
  // $XDG_STATE_HOME) below which the file's folders (private to the user, 0700) and the
  // file itself (0600) are created when missing; empty, Path names a file that must exist
  // and nothing is created. Returns false when
  // there is no history file: Warning then says why, or is empty when nothing is to be
  // said (a null device such as /dev/null, the usual "no history").
  bool Open(const std::string& Path, const std::string& CreateBelow,
            std::vector<std::string>& Lines, std::string& Warning);

  // Appends Line (a line with a line break in it is left out). False, with Warning, when
  // the write failed.
  bool Append(std::string_view Line, std::string& Warning);

  // Where the history is kept: NOMIRA_HISTORY when set ("" for none), otherwise
  // $XDG_STATE_HOME/nomira/history or ~/.local/state/nomira/history; CreateBelow as for
  // Open.
  static std::string PathFromEnvironment(std::string& CreateBelow);

 private:
  // Rewrites the file with Lines alone (a new file renamed over the old one).
  void Trim(const std::vector<std::string>& Lines, unsigned Mode);
  std::string FPath;
  int FFd = -1;
};
