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
  // results are redirected), with the history file of THistoryFile::PathFromEnvironment;
  // when it cannot be used or written, Output tells so once. Null when libedit cannot
  // start.
  static std::unique_ptr<TLineEditor> Open(FILE* Out, TOutput& Output);
  ~TLineEditor() override;
  TLineEditor(const TLineEditor&) = delete;
  TLineEditor& operator=(const TLineEditor&) = delete;

  TReadResult ReadLine(std::string& Line, const char* Prompt) override;

  struct TImpl;

 private:
  explicit TLineEditor(std::unique_ptr<TImpl> Impl);
  std::unique_ptr<TImpl> FImpl;
};
