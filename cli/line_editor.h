// Line editing on a terminal with libedit: arrows, Ctrl-R search, Tab completion of
// function names, and a history file.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/line_reader.h"

class TOutput;

class TLineEditor : public ILineSource {
 public:
  // Edits standard input's lines on Out (standard output, or standard error when
  // results are redirected). HistoryPath "" keeps no history file; when it cannot be
  // written, Output tells so once. Null when libedit cannot start.
  static std::unique_ptr<TLineEditor> Open(FILE* Out, const std::string& HistoryPath,
                                           TOutput& Output);
  ~TLineEditor() override;
  TLineEditor(const TLineEditor&) = delete;
  TLineEditor& operator=(const TLineEditor&) = delete;

  TReadResult ReadLine(std::string& Line, const char* Prompt) override;

  // Where the history is kept: NOMIRA_HISTORY when set ("" for none), otherwise
  // $XDG_STATE_HOME/nomira/history or ~/.local/state/nomira/history.
  static std::string HistoryPathFromEnvironment();

  struct TImpl;

 private:
  explicit TLineEditor(std::unique_ptr<TImpl> Impl);
  std::unique_ptr<TImpl> FImpl;
};
