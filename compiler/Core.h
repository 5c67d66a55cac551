// The script compiler: lines of a script to a flat array of commands with resolved jumps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/explain.h"
#include "engine/fparse.h"

// Colours of the console log, as 32-bit values with red in the lowest byte.
enum TLogColor : uint32_t {
  clMaroon = 0x000080,  // what the calculator says
  clGreen = 0x008000,   // what a calculation or program produced
  clNavy = 0x800000,    // the echo of what the user typed
};

// Opcodes. A jump target is an index into TProgram::Commands.
enum TOpcode : int32_t {
  opLabel = 0,    // a label definition; does nothing when run
  opAssign = 1,   // Vars[Ch] := Expr  (Ch '_' for an expression line)
  opWrite = 2,    // append FormatValue to the pending output line
  opWriteLn = 3,  // as opWrite, then log the output line
  opInput = 4,    // wait for an answer for Vars[Ch]
  opGoto = 5,     // PC := Param
  opIf = 6,       // if Expr = 0 then PC := Param
  opIfGoto = 7,   // if Expr <> 0 then PC := Param
  opSkip = 8,     // if Expr <> 0 then pass over the next command
  opExit = 99,    // end the run
};

// One compiled statement. It owns its tree, so it can be moved, never copied; a command
// made fresh holds the values of BlankCommand.
struct TCommand {
  int32_t Op = opLabel;
  char Ch = '\0';      // variable, label character, or bits per digit of a number base
  TExprTree Expr;      // the command's tree, or null
  int32_t Param = -1;  // jump target or output width; -1 when unset
  int32_t Decimals = -1;
  std::string Text;
};

extern const TCommand BlankCommand;

// A compiled script. It owns the trees of its commands through them: it can be moved
// (a move into a program releases what that one held), never copied.
struct TProgram {
  std::vector<TCommand> Commands;
  // The 0-based script line each command was compiled from, one entry per command, when
  // the compilation was asked to record them (see TCompileNotes); otherwise empty.
  std::vector<int32_t> Lines;
};

// Frees every tree and text of the program and empties Commands.
void FreeProgram(TProgram& Program);

// Set when a compilation reported an error; cleared when CompileScript starts.
extern bool CompileFailed;
// The 0-based index of the line the last compile error names; set with CompileFailed.
// An unfinished IF names the line after the last one.
extern size_t CompileErrorLine;

// What a compile error is about. Its message is CompileFaultText (an unresolved label
// adds the label's character).
enum TCompileFault : uint8_t {
  cfNone,
  cfAssignmentDestination,  // "_:=5": the first character is no letter a to z
  cfExpression,             // an expression the parser refused (or an empty one)
  cfAssignment,             // ":=" anywhere but at the second character
  cfLabel,                  // a label that is not one digit or one letter
  cfLength,                 // the width of a write
  cfDecimals,               // the decimals of a write
  cfBaseDecimals,           // decimals given with hex, bin or oct
  cfBaseLength,             // a width outside 1 to 8, 32 or 10 with hex, bin or oct
  cfVariable,               // the word after "input"
  cfWord,                   // the third word of an "if": neither "then" nor "goto"
  cfEndifWithoutIf,
  cfElseWithoutIf,
  cfDuplicateElse,
  cfUnfinishedIf,
  cfUnresolvedLabel,
};
std::string_view CompileFaultText(TCompileFault Fault);

// Where a compile error stands in the script, for showing it beside its message.
struct TCompileErrorPlace {
  TCompileFault Fault = cfNone;
  // The 0-based line the place lies in: the line the message names, except for an
  // unfinished IF, whose place is the "if" that is never closed.
  size_t Line = 0;
  // Inside that line: the word refused, the ":=", the width or decimals, the "if", the
  // label; for an expression, the text handed to the parser.
  TTextSpan Place;
  // cfExpression: where the parser stopped, inside the text at Place.
  TParseStop Stop;
  char Label = '\0';  // cfUnresolvedLabel
};
// The errors of the last CompileScript, in the order they were logged.
extern std::vector<TCompileErrorPlace> CompileErrors;
// When a decimal literal beyond the double range ended the last CompileScript (EOverflow):
// the line and the expression holding it; otherwise empty.
extern std::optional<TCompileErrorPlace> CompileOverflow;

// Where compile errors go ("compile error in line N: MESSAGE" in maroon). The console
// installs it; without one, messages are dropped.
using TLogSink = std::function<void(TLogColor Color, std::string_view Text)>;
void SetCompileLogSink(TLogSink Sink);

// Compiles Lines into Program (which must be empty). Errors are logged through the sink
// and leave CompileFailed true. EOverflow from the parser goes on up to the caller after
// the program has been released; nothing is logged then and CompileFailed stays false.
// The statements, by the first word of a line: the keyword, the form a user types and
// one line of meaning. Any other first word starts an expression line.
enum TStatementKind : uint8_t {
  skLabel,
  skGoto,
  skWrite,
  skWriteLn,
  skInput,
  skIf,
  skElse,
  skEndif,
  skSkip,
  skExit,
};
struct TStatementRow {
  std::string_view Keyword;  // lower case
  TStatementKind Kind;
  std::string_view Form;     // «goto L»
  std::string_view Meaning;  // one line, no full stop
};
extern const std::vector<TStatementRow> StatementRows;
// The row of a lower-cased first word, or null.
const TStatementRow* FindStatement(std::string_view Keyword);

// What a compilation notes beside the program when asked (a front end that shows where
// things stand in the script asks; a plain compilation does no more than before).
struct TIgnoredTail {
  size_t Line;  // 0-based
  TTextSpan Tail;
};
struct TCompileNotes {
  bool RecordLines = false;  // fill Program.Lines
  bool RecordTails = false;  // fill Tails: the text each statement ignores, line by line
  std::vector<TIgnoredTail> Tails;
};
void CompileScript(const std::vector<std::string>& Lines, TProgram& Program,
                   TCompileNotes* Notes = nullptr);

// What the compiler makes of one line, as runs of the line's own characters: for showing
// a typed line with the piece where it stops and the text it ignores. Reading a line
// logs nothing and leaves CompileFailed as it was.
struct TLineReading {
  // The expression that the parser refused ("invalid expression"), and inside it the
  // place where the parser stopped. An empty expression is an empty span where it was
  // expected.
  std::optional<TTextSpan> RefusedExpression;
  std::optional<TTextSpan> UnreadPiece;
  // Why the parser stopped there; its Where and Rewrite are relative to the refused
  // expression.
  std::optional<TParseExplanation> Explanation;
  // The message the compilation would have logged, when it failed ("invalid
  // expression", "illegal label", …); empty when it compiles.
  std::string CompileError;
  // What and where that first error is (Fault cfNone when it compiles).
  TCompileErrorPlace Error;
  // What follows the last word the statement takes, when the line compiles: the text
  // after the first blank of an expression line («2 + 3»), or after the label of a goto.
  std::optional<TTextSpan> IgnoredTail;
  // A decimal literal beyond the double range stopped the compilation (no syntax error),
  // inside this expression of the line.
  bool Overflow = false;
  TTextSpan OverflowExpression;
};
// With Compiled, the program is handed over when the line compiles (it stays empty else).
TLineReading ReadLine(std::string_view Line, TProgram* Compiled = nullptr);

// A stable text dump of a program, one line per command, for tests and debugging:
//   "<index> <opname> ch=<c|\xNN|-> param=<n> dec=<n> expr=<dump|-> text=<"...">"
std::string DumpProgram(const TProgram& Program);
// A stable text dump of an expression tree, e.g. "(+ 1 (* x 2))", "(sin x)", "x".
std::string DumpExpression(PExprNode Tree);
