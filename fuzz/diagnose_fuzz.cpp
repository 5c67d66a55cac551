// Where a failed line stops: the diagnosis of an expression and the marks of a line.
//
// Input: one line (up to the first line feed; a null byte ends it too).
//
// The text is parsed by ParseExpression; ExplainExpression answers exactly for the texts
// that fail without an overflow, with a place that lies inside the text and a rewrite
// that parses, leaves ParseFailed as it found it, and answers the same when asked again.
// MarkLine reads the line as a typed line: it logs nothing and leaves CompileFailed
// alone; its stop and ignored tail lie inside the line, the stop comes before the
// ignored tail, a reason is given exactly when there is a stop, the tail is a comment
// exactly when it starts with "#", "/" or ";", and the caret line under the stop is
// blanks and tabs, then at least one "^". A rewrite it offers compiles in the place of
// the line as the same statement, the preview offers the same, and what the preview
// says it gives is what the rewrite's command gives. Read as an answer to "input", the
// line is explained inside itself and previewed without an exception.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/Core.h"
#include "console/Diagnosis.h"
#include "console/Format.h"
#include "engine/explain.h"
#include "engine/fparse.h"

namespace {

[[noreturn]] void Broken(const char* What, std::string_view Text) {
  std::fprintf(stderr, "diagnosis broken (%s) on %zu bytes: \"%.*s\"\n", What, Text.size(),
               static_cast<int>(std::min<size_t>(Text.size(), 300)), Text.data());
  std::abort();
}

// The statement a line's first word names (null: an expression line or an assignment).
const TStatementRow* FirstStatement(std::string_view Line) {
  Line.remove_prefix(std::min(Line.find_first_not_of(" \t\r\n"), Line.size()));
  if (Line.find(":=") == 1) return nullptr;
  std::string Word(Line.substr(0, Line.find_first_of(" \t\r\n")));
  for (char& C : Word)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return FindStatement(Word);
}

// What the one command of a rewritten line gives, as the executor would give it, in the
// preview's words; the engine's state is put back.
std::string Gives(const TCommand& Cmd) {
  const TVarStore SavedVars = Vars;
  const bool SavedMath = MathFailed;
  Vars[FailVar] = MathFailed ? 1.0 : 0.0;
  std::string Out;
  if (Cmd.Op == opAssign) {
    const double V = EvaluateExpression(Cmd.Expr.get());
    Out = MathFailed ? "math error" : "= " + FormatNumber(V);
  } else if (Cmd.Op == opWrite || Cmd.Op == opWriteLn) {
    const std::string Written = FormatValue(Cmd);
    Out = MathFailed ? "math error" : "writes \"" + Written + "\"";
  }
  Vars = SavedVars;
  MathFailed = SavedMath;
  return Out;
}

bool Inside(std::string_view Text, const std::optional<TTextSpan>& Span) {
  return !Span || (Span->Start <= Text.size() && Span->Length <= Text.size() - Span->Start);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCompileLogSink([](TLogColor, std::string_view Message) {
    std::fprintf(stderr, "MarkLine logged: %.*s\n", static_cast<int>(Message.size()),
                 Message.data());
    std::abort();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Line(reinterpret_cast<const char*>(Data), Size);
  Line = Line.substr(0, std::min(Line.find('\n'), Line.find('\0')));

  // The diagnosis of the line as an expression.
  bool Overflow = false;
  PExprNode Tree = nullptr;
  try {
    Tree = ParseExpression(Line);
  } catch (const EOverflow&) {
    Overflow = true;
  }
  const bool Failed = ParseFailed && !Overflow;
  FreeExpression(Tree);
  const bool ParseFailedBefore = ParseFailed;
  const std::optional<TParseExplanation> Why = ExplainExpression(Line);
  if (ParseFailed != ParseFailedBefore) Broken("ParseFailed changed", Line);
  if (Why.has_value() != Failed) Broken("whether it failed", Line);
  if (Why) {
    if (!Inside(Line, Why->Where)) Broken("a place outside the text", Line);
    const std::optional<TParseExplanation> Again = ExplainExpression(Line);
    if (!Again || Again->Reason != Why->Reason || Again->Where != Why->Where ||
        Again->Rewrite != Why->Rewrite)
      Broken("a second answer", Line);
    if (!Why->Rewrite.empty()) {
      PExprNode Rewritten = nullptr;
      try {
        Rewritten = ParseExpression(Why->Rewrite);
      } catch (const EOverflow&) {
      }
      const bool RewriteFails = ParseFailed;
      FreeExpression(Rewritten);
      if (RewriteFails) Broken("a rewrite that does not parse", Line);
    }
  }

  // The marks of the line as typed.
  const bool CompileFailedBefore = CompileFailed;
  const TLineMarks Marks = MarkLine(Line);
  if (CompileFailed != CompileFailedBefore) Broken("CompileFailed changed", Line);
  if (!Inside(Line, Marks.Stop)) Broken("an unread piece outside the line", Line);
  if (!Inside(Line, Marks.Ignored)) Broken("an ignored tail outside the line", Line);
  if (Marks.Stop && Marks.Ignored && Marks.Stop->Start + Marks.Stop->Length > Marks.Ignored->Start)
    Broken("the unread piece runs into the ignored tail", Line);
  if (Marks.Reason.empty() == Marks.Stop.has_value()) Broken("a reason without a piece", Line);
  if (Marks.Stop) {
    const std::string Carets = CaretLine(Line, *Marks.Stop);
    const size_t FirstCaret = Carets.find('^');
    if (FirstCaret == std::string::npos || Carets.find_first_not_of(" \t") != FirstCaret ||
        Carets.find_first_not_of('^', FirstCaret) != std::string::npos)
      Broken("the caret line", Line);
  }
  if (!Marks.Rewrite.empty()) {
    TProgram Program;
    const TLineReading R = ReadLine(Marks.Rewrite, &Program);
    if (!R.CompileError.empty() || R.Overflow) Broken("a rewrite that does not compile", Line);
    if (R.IgnoredTail && !IsCommentTail(Marks.Rewrite, *R.IgnoredTail))
      Broken("a rewrite that leaves text unread", Line);
    if (FirstStatement(Marks.Rewrite) != FirstStatement(Line))
      Broken("a rewrite that is another statement", Line);
    if (Line.size() <= MaxPreviewLength) {
      const TPreview P = PreviewLine(Line);
      if (P.Rewrite != Marks.Rewrite) Broken("the preview offers another rewrite", Line);
      if (!P.RewriteGives.empty() &&
          (Program.Commands.size() != 1 || Gives(Program.Commands[0]) != P.RewriteGives))
        Broken("the rewrite gives other than the preview said", Line);
    }
  }
  // The line as an answer to "input": one expression, explained in place.
  const TLineMarks Answer = MarkAnswer(Line);
  if (!Inside(Line, Answer.Stop)) Broken("an answer's stop outside the line", Line);
  if (Line.size() <= MaxPreviewLength) PreviewAnswer(Line);
  if (Marks.Ignored) {
    const char First = Line[Marks.Ignored->Start];
    if (Marks.IgnoredIsComment != (First == '#' || First == '/' || First == ';'))
      Broken("whether the tail is a comment", Line);
  } else if (Marks.IgnoredIsComment) {
    Broken("a comment without a tail", Line);
  }
  return 0;
}
