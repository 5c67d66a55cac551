#include "cli/options.h"

#include <cstdio>
#include <string_view>

#ifndef NOMIRA_VERSION
#define NOMIRA_VERSION "unknown"
#endif

namespace {

constexpr const char* Usage =
    "usage: nomira-cli [-q] [--color=WHEN] [--transcript] [--seed N] [-e EXPR]... "
    "[--check] [SCRIPT | -]";

constexpr const char* Help =
    "Runs Wexo's Calculator in the terminal.\n"
    "\n"
    "Without SCRIPT or -e, each line of standard input is entered as if typed into the\n"
    "command box. SCRIPT names a file that runs as a script: an existing file at that\n"
    "path, whatever its name, otherwise SCRIPT.nomira.txt; standard input then answers\n"
    "its \"input\" statements. \"-\" as SCRIPT reads a whole script from standard input.\n"
    "A first line starting with # is a comment, so \"#!/usr/bin/env nomira-cli\" scripts\n"
    "run directly.\n"
    "\n"
    "  -e, --expression=EXPR  run EXPR as a typed line (repeatable, in order); standard\n"
    "                         input is then read only for SCRIPT or -\n"
    "  -q, --quiet            no status lines and no warnings\n"
    "      --color=WHEN       colour the output: auto (default), always or never; auto\n"
    "                         colours when standard output is a terminal, NO_COLOR is\n"
    "                         unset or empty and TERM is not \"dumb\"\n"
    "      --transcript       print every log line to standard output as colour, tab\n"
    "                         and text\n"
    "      --seed N           seed the random generator with N (0..4294967295)\n"
    "      --check            only compile SCRIPT and print its compile errors\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Results (what a calculation or a program produced) go to standard output; what the\n"
    "calculator says (errors, \"math error\", status lines, a script's result) goes to\n"
    "standard error. On a terminal, lines can be edited and recalled (Tab completes\n"
    "function names); the history is kept in $XDG_STATE_HOME/nomira/history, or in the\n"
    "file NOMIRA_HISTORY names (empty: none).\n"
    "\n"
    "Exit status: 0 when nothing failed; 1 after a compile error, a math error, an\n"
    "unreadable script, an aborted run, input that ended while a run waited for an\n"
    "answer, or a write error; 2 for usage errors; 130 after an interrupt (Ctrl-C).\n";

int UsageError(const char* Format, std::string_view Text) {
  std::fprintf(stderr, "nomira-cli: ");
  std::fprintf(stderr, Format, static_cast<int>(Text.size()), Text.data());
  std::fprintf(stderr, "\n%s\n", Usage);
  return ExitUsage;
}

bool ParseSeed(std::string_view Text, uint32_t& Seed) {
  if (Text.empty() || Text.size() > 20) return false;
  uint64_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + static_cast<uint64_t>(C - '0');
    if (Value > 0xFFFFFFFFull) return false;
  }
  Seed = static_cast<uint32_t>(Value);
  return true;
}

bool ParseColor(std::string_view Text, TColorMode& Mode) {
  if (Text == "auto") {
    Mode = cmAuto;
  } else if (Text == "always") {
    Mode = cmAlways;
  } else if (Text == "never") {
    Mode = cmNever;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int ParseArguments(int Argc, char** Argv, TOptions& Options) {
  bool OptionsEnded = false;
  // An option's value: "--name=value", "-xvalue", or the next argument; false when it
  // is missing. Prefix is the length of the option's name.
  auto TakeValue = [&](int& I, std::string_view Arg, size_t Prefix, std::string_view& Value) {
    if (Arg.size() > Prefix) {
      // "--name=value"; a short option's value follows it directly ("-e1+1").
      Value = Arg.substr(Arg[1] == '-' ? Prefix + 1 : Prefix);
      return true;
    }
    if (I + 1 >= Argc) return false;
    Value = Argv[++I];
    return true;
  };
  for (int I = 1; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    std::string_view Value;
    if (!OptionsEnded && Arg.size() > 1 && Arg[0] == '-') {
      if (Arg == "--") {
        OptionsEnded = true;
      } else if (Arg == "--help" || Arg == "-h") {
        std::printf("%s\n\n%s", Usage, Help);
        return ExitOk;
      } else if (Arg == "--version") {
        std::printf("nomira-cli %s\n", NOMIRA_VERSION);
        return ExitOk;
      } else if (Arg == "--transcript") {
        Options.Transcript = true;
      } else if (Arg == "--check") {
        Options.Check = true;
      } else if (Arg == "-q" || Arg == "--quiet") {
        Options.Quiet = true;
      } else if (Arg.starts_with("-e") || Arg == "--expression" ||
                 Arg.starts_with("--expression=")) {
        if (!TakeValue(I, Arg, Arg[1] == 'e' ? 2 : 12, Value))
          return UsageError("%.*s needs an expression", Arg);
        Options.Expressions.emplace_back(Value);
      } else if (Arg == "--seed" || Arg.starts_with("--seed=")) {
        if (!TakeValue(I, Arg, 6, Value)) return UsageError("%.*s needs a value", Arg);
        if (!ParseSeed(Value, Options.Seed))
          return UsageError("invalid seed '%.*s' (0..4294967295)", Value);
        Options.HasSeed = true;
      } else if (Arg == "--color" || Arg == "--colour") {
        Options.Color = cmAlways;
      } else if (Arg.starts_with("--color=") || Arg.starts_with("--colour=")) {
        Value = Arg.substr(Arg.find('=') + 1);
        if (!ParseColor(Value, Options.Color))
          return UsageError("invalid colour mode '%.*s' (auto, always, never)", Value);
      } else {
        return UsageError("unknown option '%.*s'", Arg);
      }
    } else if (!Options.HasScript) {
      Options.HasScript = true;
      Options.Script = Arg;
    } else {
      return UsageError("more than one SCRIPT%.*s", "");
    }
  }
  if (Options.Check && (!Options.HasScript || Options.Script == "-"))
    return UsageError("--check needs a SCRIPT%.*s", "");
  return -1;
}
