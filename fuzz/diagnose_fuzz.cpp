// Where a failed line stops: the diagnosis of an expression and the marks of a line.
//
// Input: one line (up to the first line feed; a null byte ends it too).
//
// The text is parsed by ParseExpression; ExplainExpression answers exactly for the texts
// that fail without an overflow, with a place that lies inside the text and a rewrite
// that parses, leaves ParseFailed as it found it, and answers the same when asked again.
// MarkLine reads the line as a typed line: it logs nothing and leaves CompileFailed
// alone; its unread piece and ignored tail lie inside the line, the unread piece comes
// before the ignored tail, a reason is given exactly when a piece is unread, the tail is
// a comment exactly when it starts with "#", "/" or ";", and the caret line under the
// unread piece is blanks and tabs, then at least one "^".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "compiler/Core.h"
#include "console/Diagnosis.h"
#include "engine/explain.h"
#include "engine/fparse.h"

namespace {

[[noreturn]] void Broken(const char* What, std::string_view Text) {
  std::fprintf(stderr, "diagnosis broken (%s) on %zu bytes: \"%.*s\"\n", What, Text.size(),
               static_cast<int>(std::min<size_t>(Text.size(), 300)), Text.data());
  std::abort();
}

bool Inside(std::string_view Text, const std::optional<TTextSpan>& Span) {
  return !Span || (Span->Start <= Text.size() && Span->Length <= Text.size() - Span->Start);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCompileLogSink([](TLogColor, std::string_view Message) {
    std::fprintf(stderr, "MarkLine logged: %.*s\n", static_cast<int>(Message.size()), Message.data());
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
    if (FirstCaret == std::string::npos ||
        Carets.find_first_not_of(" \t") != FirstCaret ||
        Carets.find_first_not_of('^', FirstCaret) != std::string::npos)
      Broken("the caret line", Line);
  }
  if (Marks.Ignored) {
    const char First = Line[Marks.Ignored->Start];
    if (Marks.IgnoredIsComment != (First == '#' || First == '/' || First == ';'))
      Broken("whether the tail is a comment", Line);
  } else if (Marks.IgnoredIsComment) {
    Broken("a comment without a tail", Line);
  }
  return 0;
}
