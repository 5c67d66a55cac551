// The command line of nomira-cli.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitInterrupted = 130 };

enum TColorMode { cmAuto, cmAlways, cmNever };

struct TOptions {
  bool Transcript = false;
  bool Check = false;
  bool Quiet = false;
  bool Unbuffered = false;  // -u: each line of standard output written at once
  bool HasSeed = false;
  uint32_t Seed = 0;
  TColorMode Color = cmAuto;
  // -e lines, run as typed lines before anything else.
  std::vector<std::string> Expressions;
  bool HasScript = false;
  std::string Script;  // "-": the whole script comes from standard input
  // --plot EXPR: the graph of EXPR after the -e lines, over PlotRange ("A:B", each side an
  // expression; empty: -10:10) with PlotVariable running (0: the line's own choice), into
  // PlotFile as SVG when given.
  bool Plot = false;
  std::string PlotLine;
  std::string PlotRange;
  char PlotVariable = 0;
  std::string PlotFile;
};

// Fills Options. Returns -1 when the program is to run; otherwise the exit status to end
// with at once (--help and --version print to standard output, usage errors to standard
// error).
int ParseArguments(int Argc, char** Argv, TOptions& Options);
