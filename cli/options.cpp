/*
 * Turns the command line into TOptions, or into an exit status when the program has nothing more
 * to do. ParseArguments walks the arguments once from left to right, storing values and stopping
 * at the first error or request for help or the version. Rules about which options go together are
 * tested after the walk, so the order of the arguments does not matter to them. Values are checked
 * here only as far as their form allows; expressions, ranges and file names are passed on as text.
 */
#include "cli/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifndef NOMIRA_VERSION
// Used when the build defines no version: --version then prints "nomira-cli unknown".
#define NOMIRA_VERSION "unknown"
#endif

namespace {

// Has no line break at its end: Print's callers and UsageError add their own.
constexpr const char* Usage =
    "usage: nomira-cli [-q] [-u] [--color=WHEN] [--transcript] [--seed N] [-e EXPR]... "
    "[--check] [SCRIPT | -]";

// Shown after Usage for -h and --help only; a usage error prints Usage alone. The defaults and
// limits told here are written out by hand, so a change to the parsing below has to be made in
// this text as well.
constexpr const char* Help =
    "   or: nomira-cli [-e EXPR]... --plot EXPR [--range A:B] [--var V] [-o FILE.svg]\n"
    "\n"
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
    "  -q, --quiet            standard error shows only errors and warnings: no status\n"
    "                         lines, no script result\n"
    "  -u, --unbuffered       write each line of standard output at once (otherwise a\n"
    "                         line waits at most 0.1 s in a pipe or a file)\n"
    "      --color=WHEN       colour the output: auto (default), always or never; auto\n"
    "                         colours when standard output is a terminal, NO_COLOR is\n"
    "                         unset or empty and TERM is not \"dumb\"\n"
    "      --transcript       print every log line to standard output as colour, tab\n"
    "                         and text\n"
    "      --seed N           seed the random generator with N (0..4294967295)\n"
    "      --check            only compile SCRIPT (\"-\": from standard input) and print\n"
    "                         its compile errors and warnings; runs nothing, so no -e\n"
    "      --plot=EXPR        draw the graph of EXPR (after the -e lines): braille on a\n"
    "                         terminal, then its zeros, maxima, minima and where it\n"
    "                         fails; otherwise one \"x<TAB>f(x)\" line per sample, f(x)\n"
    "                         empty where it fails\n"
    "      --range=A:B        the x range of --plot (default -10:10; A and B may be\n"
    "                         expressions, as in 0:2*pi)\n"
    "      --var=V            the variable that runs (default: x when EXPR reads it,\n"
    "                         else the first one it reads)\n"
    "  -o, --output=FILE      write the graph of --plot to FILE as SVG\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Results (what a calculation or a program produced) go to standard output; what the\n"
    "calculator says (errors, \"math error\", status lines, a script's result) goes to\n"
    "standard error. On a terminal, lines can be edited and recalled (Tab completes\n"
    "function names), \"help\" shows the keys and \"quit\" or Ctrl-D leaves; the history\n"
    "is appended to $XDG_STATE_HOME/nomira/history (~/.local/state/nomira/history), or to\n"
    "the existing file NOMIRA_HISTORY names (empty or /dev/null: none).\n"
    "\n"
    "Every command whose value fails is named on standard error (\"loan.nomira.txt:3:\n"
    "math error in x:=1/0\"; at most 10 a run, then how many more).\n"
    "\n"
    "Exit status: 0 when nothing failed; 1 after a compile error, a failed command,\n"
    "an unreadable script or standard input, a null character in the script or the\n"
    "input, input that ended while a run waited for an answer, or a write error; 2 for\n"
    "usage errors; 130 after an interrupt (Ctrl-C) of a script or of piped lines, which\n"
    "ends the program; 143 or 129 after SIGTERM or SIGHUP, once the output so far is\n"
    "written. A session typed on a terminal ends with 0 on Ctrl-D or quit: its failures\n"
    "were shown as they came, and Ctrl-C there only cancels the line or the run.\n";

// --help and --version: the text on standard output, whose write error fails like any
// other output's (status 1 and the reason).
int Print(const std::string& Text) {
  // Cleared so that an error left from an earlier call is not given as the reason. If the write
  // fails and errno is still 0, EIO is named instead.
  errno = 0;
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  // The result of fwrite needs no test of its own: a failed write marks the stream, which ferror
  // sees, and what was only buffered fails in fflush.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return ExitOk;
  std::fprintf(stderr, "nomira-cli: write error: %s\n", std::strerror(errno != 0 ? errno : EIO));
  return ExitFailed;
}

// Format must hold exactly one "%.*s", which takes the length and the start of Text, since a
// string_view need not end in a null character. Messages with nothing to insert still carry it and
// pass "".
int UsageError(const char* Format, std::string_view Text) {
  std::fprintf(stderr, "nomira-cli: ");
  std::fprintf(stderr, Format, static_cast<int>(Text.size()), Text.data());
  std::fprintf(stderr, "\n%s\n", Usage);
  return ExitUsage;
}

bool ParseSeed(std::string_view Text, uint32_t& Seed) {
  // Leading zeros are allowed within the 20 characters, so "007" is 7. Signs and spaces fail the
  // digit test, and Seed is written only on success.
  if (Text.empty() || Text.size() > 20) return false;
  uint64_t Value = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + static_cast<uint64_t>(C - '0');
    // Tested after each digit, so Value is at most 4294967295 before the next multiplication and
    // cannot overflow 64 bits. 4294967296 fails at its last digit: 429496729 * 10 + 6 is one too
    // many.
    if (Value > 0xFFFFFFFFull) return false;
  }
  Seed = static_cast<uint32_t>(Value);
  return true;
}

// Only these exact lower-case words match; on any other text Mode keeps its value.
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

// Returns -1 when the run should go on, otherwise the status to exit with. Options may be partly
// filled when a status is returned.
int ParseArguments(int Argc, char** Argv, TOptions& Options) {
  bool OptionsEnded = false;
  // A long option's value: "--name=value" or the next argument; false when it is
  // missing. Prefix is the length of the option's name.
  auto TakeValue = [&](int& I, std::string_view Arg, size_t Prefix, std::string_view& Value) {
    // Prefix counts the dashes but not the "=": for "--seed=42" it is 6, and the value starts at
    // 7. "--seed=" gives an empty value and still returns true, so callers that need text must
    // test for it.
    if (Arg.size() > Prefix) {
      Value = Arg.substr(Prefix + 1);
      return true;
    }
    if (I + 1 >= Argc) return false;
    Value = Argv[++I];
    return true;
  };
  for (int I = 1; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    std::string_view Value;
    // A lone "-" is shorter than 2 and so counts as SCRIPT, as does an empty argument. HasScript,
    // not the text, records that one was given.
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      if (Options.HasScript) return UsageError("more than one SCRIPT%.*s", "");
      Options.HasScript = true;
      Options.Script = Arg;
    } else if (Arg[1] != '-') {
      // Short options, as getopt reads them: "-qe 2^10", "-e2^10", "-qh".
      for (size_t C = 1; C < Arg.size(); ++C) {
        const char Letter = Arg[C];
        if (Letter == 'q') {
          Options.Quiet = true;
        } else if (Letter == 'u') {
          Options.Unbuffered = true;
        } else if (Letter == 'h') {
          return Print(std::string(Usage) + "\n\n" + Help);
        } else if (Letter == 'e') {
          // The letter takes all that follows it, so the loop must stop here: "-qe2^10" sets Quiet
          // and runs "2^10", while "-eq" runs "q".
          if (C + 1 < Arg.size()) {
            Value = Arg.substr(C + 1);  // the rest of the argument is the expression
          } else if (I + 1 < Argc) {
            Value = Argv[++I];
          } else {
            return UsageError("%.*s needs an expression", "-e");
          }
          Options.Expressions.emplace_back(Value);
          break;
        } else if (Letter == 'o') {
          if (C + 1 < Arg.size()) {
            Value = Arg.substr(C + 1);
          } else if (I + 1 < Argc) {
            Value = Argv[++I];
          } else {
            return UsageError("%.*s needs a file name", "-o");
          }
          Options.PlotFile = Value;
          // An empty name is refused because an empty PlotFile means "not given" in the checks at
          // the end.
          if (Options.PlotFile.empty()) return UsageError("%.*s needs a file name", "-o");
          break;
        } else {
          // Names only the letter at fault: "-qz" reports '-z'. The array has no null character,
          // hence the explicit length 2.
          const char Option[] = {'-', Letter};
          return UsageError("unknown option '%.*s'", std::string_view(Option, 2));
        }
      }
    } else if (Arg == "--") {
      // Later arguments are taken as SCRIPT even with a dash in front: "-- -x" names the script
      // "-x".
      OptionsEnded = true;
    } else if (Arg == "--help") {
      return Print(std::string(Usage) + "\n\n" + Help);
    } else if (Arg == "--version") {
      return Print(std::string("nomira-cli ") + NOMIRA_VERSION + "\n");
    } else if (Arg == "--transcript") {
      Options.Transcript = true;
    } else if (Arg == "--check") {
      Options.Check = true;
    } else if (Arg == "--quiet") {
      Options.Quiet = true;
    } else if (Arg == "--unbuffered") {
      Options.Unbuffered = true;
    } else if (Arg == "--expression" || Arg.starts_with("--expression=")) {
      // TakeValue fails only for the bare name at the end of the arguments, so Arg in the message
      // is just the option's name.
      if (!TakeValue(I, Arg, 12, Value)) return UsageError("%.*s needs an expression", Arg);
      Options.Expressions.emplace_back(Value);
    } else if (Arg == "--seed" || Arg.starts_with("--seed=")) {
      if (!TakeValue(I, Arg, 6, Value)) return UsageError("%.*s needs a value", Arg);
      if (!ParseSeed(Value, Options.Seed))
        return UsageError("invalid seed '%.*s' (0..4294967295)", Value);
      // Kept apart from Seed because 0 is a valid seed. When --seed is repeated, the last one
      // counts.
      Options.HasSeed = true;
    } else if (Arg == "--plot" || Arg.starts_with("--plot=")) {
      if (!TakeValue(I, Arg, 6, Value)) return UsageError("%.*s needs an expression", Arg);
      if (Options.Plot) return UsageError("more than one --plot%.*s", "");
      Options.Plot = true;
      Options.PlotLine = Value;
    } else if (Arg == "--range" || Arg.starts_with("--range=")) {
      if (!TakeValue(I, Arg, 7, Value)) return UsageError("%.*s needs A:B", Arg);
      // Only the colon is looked for; the bounds may be expressions, so "0:2*pi" is stored as it
      // stands.
      if (Value.find(':') == std::string_view::npos)
        return UsageError("invalid range '%.*s' (A:B)", Value);
      Options.PlotRange = Value;
    } else if (Arg == "--var" || Arg.starts_with("--var=")) {
      if (!TakeValue(I, Arg, 5, Value)) return UsageError("%.*s needs a variable", Arg);
      if (Value.size() != 1 || Value[0] < 'a' || Value[0] > 'z')
        return UsageError("invalid variable '%.*s' (a to z)", Value);
      // A letter is never the null character, so a nonzero PlotVariable tells the check below that
      // --var was given.
      Options.PlotVariable = Value[0];
    } else if (Arg == "--output" || Arg.starts_with("--output=")) {
      if (!TakeValue(I, Arg, 8, Value) || Value.empty())
        return UsageError("%.*s needs a file name", Arg);
      Options.PlotFile = Value;
    } else if (Arg == "--color" || Arg == "--colour") {
      // Without "=" the next argument is not taken as the mode: in "--color never" the word
      // "never" becomes SCRIPT.
      Options.Color = cmAlways;
    } else if (Arg.starts_with("--color=") || Arg.starts_with("--colour=")) {
      // The two spellings differ in length, so the value is found by its "=" and not by a fixed
      // prefix.
      Value = Arg.substr(Arg.find('=') + 1);
      if (!ParseColor(Value, Options.Color))
        return UsageError("invalid colour mode '%.*s' (auto, always, never)", Value);
    } else {
      return UsageError("unknown option '%.*s'", Arg);
    }
  }
  if (Options.Check && !Options.HasScript) return UsageError("--check needs a SCRIPT%.*s", "");
  // A check runs nothing, and -e lines are there to run.
  if (Options.Check && !Options.Expressions.empty())
    return UsageError("--check runs nothing: it takes no -e%.*s", "");
  // The plot settings have no flags of their own; a nonempty or nonzero value shows that one was
  // given.
  if (!Options.Plot && (!Options.PlotRange.empty() || Options.PlotVariable || !Options.PlotFile.empty()))
    return UsageError("--range, --var and -o go with --plot%.*s", "");
  // Expressions from -e are not refused here, as they may run before the graph is drawn.
  if (Options.Plot && (Options.HasScript || Options.Check || Options.Transcript))
    return UsageError("--plot takes no SCRIPT, --check or --transcript%.*s", "");
  // No exit status is negative, so the caller can tell "go on" from ExitOk, which ends the program
  // after --help.
  return -1;
}
