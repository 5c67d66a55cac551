// The script compiler: one command per statement line, jumps resolved to command indices.
#include "compiler/Core.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

const TCommand BlankCommand{opLabel, '\0', nullptr, -1, -1, std::string()};

bool CompileFailed = false;
size_t CompileErrorLine = 0;
std::vector<TCompileErrorPlace> CompileErrors;
std::optional<TCompileErrorPlace> CompileOverflow;

std::string_view CompileFaultText(TCompileFault Fault) {
  switch (Fault) {
    case cfNone:
      break;
    case cfAssignmentDestination:
      return "invalid assignment destination";
    case cfExpression:
      return "invalid expression";
    case cfAssignment:
      return "invalid assignment";
    case cfLabel:
      return "illegal label";
    case cfLength:
      return "invalid length specification";
    case cfDecimals:
      return "invalid decimals specification";
    case cfBaseDecimals:
      return "decimals not allowed in BaseN";
    case cfBaseLength:
      return "invalid BaseN length specification";
    case cfVariable:
      return "illegal variable";
    case cfWord:
      return "invalid word";
    case cfEndifWithoutIf:
      return "ENDIF without IF";
    case cfElseWithoutIf:
      return "ELSE without IF";
    case cfDuplicateElse:
      return "duplicate ELSE";
    case cfUnfinishedIf:
      return "unfinished IF";
    case cfUnresolvedLabel:
      return "unresolved label ";
  }
  return {};
}

const std::vector<TStatementRow> StatementRows = {
    {"label", skLabel, "label L", "marks a place that goto jumps to; L is 0 to 9 or a to z"},
    {"lbl", skLabel, "lbl L", "marks a place that goto jumps to; L is 0 to 9 or a to z"},
    {"goto", skGoto, "goto L", "jumps to label L"},
    {"write", skWrite, "write x:width:decimals", "writes x and stays on the line"},
    {"writeln", skWriteLn, "writeln x:width:decimals", "writes x and ends the line"},
    {"print", skWriteLn, "print x:width:decimals", "writes x and ends the line"},
    {"echo", skWriteLn, "echo x:width:decimals", "writes x and ends the line"},
    {"input", skInput, "input x", "asks for the value of x"},
    {"if", skIf, "if cond", "runs the lines up to else or endif when cond is not 0"},
    {"else", skElse, "else", "the lines run when the if's cond is 0"},
    {"endif", skEndif, "endif", "ends the if block"},
    {"fi", skEndif, "fi", "ends the if block"},
    {"skip", skSkip, "skip cond", "passes over the next line when cond is not 0"},
    {"exit", skExit, "exit", "ends the run"},
};

const TStatementRow* FindStatement(std::string_view Keyword) {
  for (const TStatementRow& Row : StatementRows)
    if (Row.Keyword == Keyword) return &Row;
  return nullptr;
}

namespace {

TLogSink CompileLogSink;

// Every character from code 0 to 32 counts as white space at the ends of a line.
std::string_view Trim(std::string_view S) {
  size_t First = 0;
  while (First < S.size() && static_cast<unsigned char>(S[First]) <= 32) ++First;
  size_t Last = S.size();
  while (Last > First && static_cast<unsigned char>(S[Last - 1]) <= 32) --Last;
  return S.substr(First, Last - First);
}

bool IsLabelChar(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z');
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Reads the width or decimals of a write: blanks, then an optionally signed decimal number
// up to 2147483647, or "$", "x" or "0x" and at most eight significant hexadecimal digits,
// which wrap into negative 32-bit numbers from 80000000 on. Nothing may follow the digits.
bool ReadInteger(std::string_view S, int32_t& Value) {
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  if (S.empty()) return false;
  bool Hex = false;
  if (S[0] == '$' || S[0] == 'x' || S[0] == 'X') {
    Hex = true;
    S.remove_prefix(1);
  } else if (S.size() >= 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    Hex = true;
    S.remove_prefix(2);
  }
  if (Hex) {
    if (S.empty()) return false;
    uint32_t V = 0;
    int Significant = 0;
    for (char C : S) {
      const int D = HexDigit(C);
      if (D < 0) return false;
      if ((Significant > 0 || D != 0) && ++Significant > 8) return false;
      V = (V << 4) | static_cast<uint32_t>(D);
    }
    Value = static_cast<int32_t>(V);
    return true;
  }
  bool Negative = false;
  if (S[0] == '+' || S[0] == '-') {
    Negative = S[0] == '-';
    S.remove_prefix(1);
  }
  if (S.empty()) return false;
  int64_t V = 0;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + (C - '0');
    if (V > 2147483647) return false;
  }
  Value = static_cast<int32_t>(Negative ? -V : V);
  return true;
}

// A width or decimals count must read as an integer and must not be negative.
bool ReadCount(std::string_view S, int32_t& Value) {
  return ReadInteger(S, Value) && Value >= 0;
}

// Ends the compilation at the first error inside the lines; caught by TCompilation::Run.
struct TCompileStop {};

// The state of one compilation, shared by CompileScript's steps.
class TCompilation {
 public:
  TCompilation(const std::vector<std::string>& Lines, TProgram& Program,
               TLineReading* Reading = nullptr, TCompileNotes* Notes = nullptr)
      : Lines(Lines),
        Program(Program),
        Reading(Reading),
        Tails(Notes != nullptr && Notes->RecordTails ? &Notes->Tails : nullptr),
        RecordLines(Notes != nullptr && Notes->RecordLines) {}

  void Run();
  // Releases everything built so far when the compilation is abandoned by an exception.
  void Abandon();

 private:
  void CompileError(TCompileErrorPlace Error);
  // An error at Place of the current line.
  [[noreturn]] void Fail(TCompileFault Fault, std::string_view Place) {
    TCompileErrorPlace Error;
    Error.Fault = Fault;
    Error.Line = LineIndex;
    Error.Place = InLine(Place);
    if (Fault == cfExpression) Error.Stop = ParseStop;
    CompileError(Error);
    throw TCompileStop{};
  }
  void EmitCommand();
  void NextWord();

  void CompileLine(std::string_view Line);
  void CompileAssignment(std::string_view Line);
  void CompileStatement();
  void CompileWrite(TOpcode Op);
  void ParseInto(std::string_view Text);
  char ReadLabel();
  void SetJumpTarget(char Label);
  void ResolveForwardJumps();

  const std::vector<std::string>& Lines;
  TProgram& Program;
  size_t LineIndex = 0;
  std::string_view Rest;  // views into the current line
  std::string Word;       // lower-cased
  TCommand Cmd;
  int32_t CommandCount = 0;
  std::array<int32_t, 'z' - '0' + 1> Labels{};
  std::vector<int32_t> IfStack;
  // Where each open block's "if" stands, and each forward jump's label (by command
  // index): the places of an unfinished IF and an unresolved label.
  struct TPlaced {
    size_t Line;
    TTextSpan Place;
  };
  std::vector<TPlaced> IfPlaces;
  std::vector<std::pair<int32_t, TPlaced>> ForwardLabels;

  // The reading of a line (ReadLine): where the last word and the text handed to the
  // parser stand in the line. With a reading, errors are noted instead of logged.
  TLineReading* Reading;
  std::vector<TIgnoredTail>* Tails;
  bool RecordLines;
  std::string_view WordSource;
  std::string_view ExprSource;
  TTextSpan InLine(std::string_view Source) const {
    return {static_cast<size_t>(Source.data() - Lines[LineIndex].data()), Source.size()};
  }
  void NoteRefusedExpression();

 public:
  // Where the expression being parsed stands, when the parser threw EOverflow.
  TCompileErrorPlace OverflowAt;
};

// Gives C the values of BlankCommand again, releasing its tree. Cheaper than assigning a
// fresh command: the text keeps its storage.
void MakeBlank(TCommand& C) {
  C.Op = BlankCommand.Op;
  C.Ch = BlankCommand.Ch;
  C.Expr.reset();
  C.Param = BlankCommand.Param;
  C.Decimals = BlankCommand.Decimals;
  C.Text.clear();
}

void TCompilation::CompileError(TCompileErrorPlace Error) {
  CompileFailed = true;
  std::string Msg(CompileFaultText(Error.Fault));
  if (Error.Fault == cfUnresolvedLabel) Msg += Error.Label;
  if (Reading) {
    if (Reading->CompileError.empty()) {
      Reading->CompileError = Msg;
      Reading->Error = Error;
    }
    return;
  }
  CompileErrorLine = LineIndex;
  CompileErrors.push_back(Error);
  if (CompileLogSink)
    CompileLogSink(clMaroon, "compile error in line " + std::to_string(LineIndex + 1) + ": " + Msg);
}

void TCompilation::EmitCommand() {
  // Program.Commands is sized to the number of lines, and no line emits more than one
  // command, so the slot always exists.
  Program.Commands[CommandCount] = std::move(Cmd);
  if (RecordLines) Program.Lines[CommandCount] = static_cast<int32_t>(LineIndex);
  ++CommandCount;
  // The tree now belongs to the program; the next statement starts from a blank command.
  MakeBlank(Cmd);
}

void TCompilation::NextWord() {
  const size_t End = Rest.find_first_of(" \t\n\r");
  // The views stay inside the line, also when empty: the reading measures them.
  if (End == std::string_view::npos) {
    WordSource = Rest;
    Rest = Rest.substr(Rest.size());
  } else {
    WordSource = Rest.substr(0, End);
    Rest = Trim(Rest.substr(End + 1));
  }
  Word.assign(WordSource);
  ExprSource = WordSource;  // a word is what most statements hand to the parser
  Word = LowerCased(Word);
}

void TCompilation::Run() {
  // One slot per line; slots that no statement fills (a failed compilation leaves them)
  // hold zeros.
  Program.Commands.resize(Lines.size());
  for (TCommand& C : Program.Commands) C.Param = C.Decimals = 0;
  if (RecordLines) Program.Lines.assign(Lines.size(), 0);
  Labels.fill(-1);
  IfStack.clear();
  IfPlaces.clear();
  ForwardLabels.clear();
  CommandCount = 0;

  try {
    for (LineIndex = 0; LineIndex < Lines.size(); ++LineIndex) CompileLine(Lines[LineIndex]);
  } catch (const TCompileStop&) {
    // The command under construction is dropped; the emitted ones stay for the caller
    // to release with the program.
    Cmd = TCommand{};
    return;
  }

  // LineIndex equals the number of lines here: the message names the line after the last,
  // the place is the innermost "if" left open.
  if (!IfStack.empty()) {
    TCompileErrorPlace Error;
    Error.Fault = cfUnfinishedIf;
    Error.Line = IfPlaces.back().Line;
    Error.Place = IfPlaces.back().Place;
    CompileError(Error);
  }

  Program.Commands.resize(CommandCount);
  if (RecordLines) Program.Lines.resize(CommandCount);
  ResolveForwardJumps();
}

void TCompilation::Abandon() {
  Cmd = TCommand{};
  FreeProgram(Program);
}

void TCompilation::CompileLine(std::string_view Line) {
  Line = Trim(Line);
  if (Line.empty()) return;
  if (IsCommentStart(Line[0])) return;
  Rest = Line.substr(Line.size());  // an assignment reads the whole line

  const size_t Assign = Line.find(":=");
  MakeBlank(Cmd);
  if (Assign == 1) {
    CompileAssignment(Line);
  } else if (Assign != std::string_view::npos) {
    Fail(cfAssignment, Line.substr(Assign, 2));
  } else {
    Rest = Line;
    CompileStatement();
  }
  // Whatever the statement left of the line is ignored.
  if (!Rest.empty()) {
    if (Reading)
      Reading->IgnoredTail = InLine(Rest);
    else if (Tails)
      Tails->push_back({LineIndex, InLine(Rest)});
  }
}

void TCompilation::NoteRefusedExpression() {
  const TTextSpan Expr = InLine(ExprSource);
  Reading->RefusedExpression = Expr;
  // The parse has just failed: its stop is still in ParseStop.
  TParseExplanation E = ExplainStop(ExprSource, ParseStop);
  Reading->UnreadPiece = TTextSpan{Expr.Start + E.Where.Start, E.Where.Length};
  Reading->Explanation = std::move(E);
}

void TCompilation::CompileAssignment(std::string_view Line) {
  std::string Text(Line);
  Text = LowerCased(Text);
  Cmd.Op = opAssign;
  if (Text[0] < 'a' || Text[0] > 'z') Fail(cfAssignmentDestination, Line.substr(0, 1));
  Cmd.Ch = Text[0];
  ExprSource = Line.substr(3);
  ParseInto(std::string_view(Text).substr(3));
  EmitCommand();
}

void TCompilation::ParseInto(std::string_view Text) {
  try {
    Cmd.Expr.reset(ParseExpression(Text));
  } catch (const EOverflow&) {
    OverflowAt.Line = LineIndex;
    OverflowAt.Place = InLine(ExprSource);
    throw;
  }
  if (ParseFailed || Cmd.Expr == nullptr) {
    if (Reading && ParseFailed) NoteRefusedExpression();
    Fail(cfExpression, ExprSource);
  }
}

char TCompilation::ReadLabel() {
  NextWord();
  if (Word.size() != 1 || !IsLabelChar(Word[0])) Fail(cfLabel, WordSource);
  return Word[0];
}

// A label defined above is resolved at once; a forward reference keeps the label in Ch and
// its line index in Param until the second pass.
void TCompilation::SetJumpTarget(char Label) {
  const int32_t Target = Labels[Label - '0'];
  if (Target >= 0) {
    Cmd.Ch = '\0';
    Cmd.Param = Target;
  } else {
    Cmd.Ch = Label;
    Cmd.Param = static_cast<int32_t>(LineIndex);
    ForwardLabels.push_back({CommandCount, {LineIndex, InLine(WordSource)}});
  }
}

void TCompilation::CompileStatement() {
  NextWord();
  const TStatementRow* Row = FindStatement(Word);
  if (Row == nullptr) {
    // An expression line: one word, its value goes to Ans.
    Cmd.Op = opAssign;
    Cmd.Ch = AnsVar;
    ParseInto(Word);
    EmitCommand();
    return;
  }

  switch (Row->Kind) {
    case skLabel: {
      const char Label = ReadLabel();
      // A jump to the label lands on the command after its opLabel.
      Labels[Label - '0'] = CommandCount + 1;
      Cmd.Op = opLabel;
      Cmd.Ch = Label;
      EmitCommand();
      break;
    }
    case skGoto:
      Cmd.Op = opGoto;
      SetJumpTarget(ReadLabel());
      EmitCommand();
      break;
    case skWrite:
      CompileWrite(opWrite);
      break;
    case skWriteLn:
      CompileWrite(opWriteLn);
      break;
    case skInput:
      NextWord();
      // Any variable but the backtick, which every command overwrites with the failure state.
      if (Word.size() != 1 || !IsVariableChar(Word[0]) || Word[0] == FailVar)
        Fail(cfVariable, WordSource);
      Cmd.Op = opInput;
      Cmd.Ch = Word[0];
      EmitCommand();
      break;
    case skIf: {
      const TPlaced If{LineIndex, InLine(WordSource)};
      NextWord();
      ParseInto(Word);
      NextWord();
      if (Word.empty()) {
        IfStack.push_back(CommandCount);
        IfPlaces.push_back(If);
        Cmd.Op = opIf;
        EmitCommand();
      } else {
        if (Word != "then" && Word != "goto") Fail(cfWord, WordSource);
        Cmd.Op = opIfGoto;
        SetJumpTarget(ReadLabel());
        EmitCommand();
      }
      break;
    }
    case skElse: {
      if (IfStack.empty()) Fail(cfElseWithoutIf, WordSource);
      TCommand& If = Program.Commands[IfStack.back()];
      if (If.Param >= 0) Fail(cfDuplicateElse, WordSource);
      // The else-branch starts after the jump that ends the then-branch, emitted here.
      If.Param = CommandCount + 1;
      Cmd.Op = opGoto;
      EmitCommand();
      break;
    }
    case skEndif: {
      if (IfStack.empty()) Fail(cfEndifWithoutIf, WordSource);
      TCommand& If = Program.Commands[IfStack.back()];
      if (If.Param < 0)
        If.Param = CommandCount;
      else
        Program.Commands[If.Param - 1].Param = CommandCount;  // the jump placed by "else"
      IfStack.pop_back();
      IfPlaces.pop_back();
      break;
    }
    case skSkip:
      NextWord();
      Cmd.Op = opSkip;
      ParseInto(Word);
      EmitCommand();
      break;
    case skExit:
      Cmd.Op = opExit;
      EmitCommand();
      break;
  }
}

void TCompilation::CompileWrite(TOpcode Op) {
  Cmd.Op = Op;
  if (Rest.size() >= 2 && Rest.front() == '"' && Rest.back() == '"') {
    Cmd.Text.assign(Rest.substr(1, Rest.size() - 2));
    Rest = Rest.substr(Rest.size());
    EmitCommand();
    return;
  }

  NextWord();
  std::string_view Arg = Word;
  std::string_view ArgSource = WordSource;
  if (Word == "hex" || Word == "bin" || Word == "oct") {
    Cmd.Ch = Word == "hex" ? 4 : Word == "bin" ? 1 : 3;
    // A base write takes the whole rest, so its expression may hold blanks.
    Arg = ArgSource = Rest;
    Rest = Rest.substr(Rest.size());
  }

  const size_t Colon = Arg.find(':');
  std::string_view Spec;
  std::string_view SpecSource;  // Spec as it stands in the line
  if (Colon != std::string_view::npos) {
    Spec = Arg.substr(Colon + 1, 100);
    SpecSource = ArgSource.substr(Colon + 1, 100);
    Arg = Arg.substr(0, Colon);
    ArgSource = ArgSource.substr(0, Colon);
  }
  ExprSource = ArgSource;
  ParseInto(Arg);
  if (Spec.empty()) {
    EmitCommand();
    return;
  }

  int32_t Len = -1;
  const size_t DecColon = Spec.find(':');
  if (DecColon != std::string_view::npos) {
    if (Cmd.Ch != '\0') Fail(cfBaseDecimals, SpecSource.substr(DecColon));
    int32_t Dec = -1;
    if (!ReadCount(Spec.substr(0, DecColon), Len)) Fail(cfLength, SpecSource.substr(0, DecColon));
    if (!ReadCount(Spec.substr(DecColon + 1), Dec))
      Fail(cfDecimals, SpecSource.substr(DecColon + 1));
    Cmd.Param = Len;
    Cmd.Decimals = Dec;
  } else {
    if (!ReadCount(Spec, Len)) Fail(cfLength, SpecSource);
    if (Cmd.Ch != '\0' && (Len < 1 || Len > 32 / Cmd.Ch)) Fail(cfBaseLength, SpecSource);
    Cmd.Param = Len;
  }
  EmitCommand();
}

void TCompilation::ResolveForwardJumps() {
  // The forward jumps, in command order, are the ones ForwardLabels lists.
  for (const auto& [Index, Placed] : ForwardLabels) {
    TCommand& C = Program.Commands[static_cast<size_t>(Index)];
    const int32_t Target = Labels[C.Ch - '0'];
    if (Target < 0) {
      LineIndex = static_cast<size_t>(C.Param);
      TCompileErrorPlace Error;
      Error.Fault = cfUnresolvedLabel;
      Error.Line = Placed.Line;
      Error.Place = Placed.Place;
      Error.Label = C.Ch;
      CompileError(Error);
      return;
    }
    C.Param = Target;
  }
}

}  // namespace

void FreeProgram(TProgram& Program) {
  for (TCommand& Cmd : Program.Commands) {
    Cmd.Expr.reset();
    Cmd.Text.clear();
  }
  // Give the storage back too: a million-line script would otherwise keep its array
  // allocated for as long as the program object lives.
  std::vector<TCommand>().swap(Program.Commands);
  std::vector<int32_t>().swap(Program.Lines);
}

void SetCompileLogSink(TLogSink Sink) {
  CompileLogSink = std::move(Sink);
}

void CompileScript(const std::vector<std::string>& Lines, TProgram& Program, TCompileNotes* Notes) {
  CompileFailed = false;
  CompileErrors.clear();
  CompileOverflow.reset();
  // Callers pass an empty program; anything left in one is released rather than leaked.
  FreeProgram(Program);
  if (Notes != nullptr) Notes->Tails.clear();
  TCompilation Compilation(Lines, Program, nullptr, Notes);
  try {
    Compilation.Run();
  } catch (const EOverflow&) {
    CompileOverflow = Compilation.OverflowAt;
    Compilation.Abandon();
    throw;
  } catch (...) {
    // An overflow raised by the parser (or an allocation failure) abandons the whole
    // compilation: nothing is logged and nothing built survives.
    Compilation.Abandon();
    throw;
  }
}

TLineReading ReadLine(std::string_view Line, TProgram* Compiled) {
  TLineReading Reading;
  const bool Failed = CompileFailed;
  const std::vector<std::string> Lines{std::string(Line)};
  TProgram Program;
  TCompilation Compilation(Lines, Program, &Reading);
  CompileFailed = false;
  try {
    Compilation.Run();
  } catch (const EOverflow&) {
    // A literal beyond the double range: the line is no syntax error.
    Compilation.Abandon();
    Reading.Overflow = true;
    Reading.OverflowExpression = Compilation.OverflowAt.Place;
  } catch (...) {
    Compilation.Abandon();
    CompileFailed = Failed;
    throw;
  }
  if (Compiled && !CompileFailed && !Reading.Overflow) *Compiled = std::move(Program);
  CompileFailed = Failed;
  return Reading;
}

// ---------------------------------------------------------------------------------------
// Dumps

namespace {

const char* OpName(int32_t Op) {
  switch (Op) {
    case opLabel:
      return "label";
    case opAssign:
      return "assign";
    case opWrite:
      return "write";
    case opWriteLn:
      return "writeln";
    case opInput:
      return "input";
    case opGoto:
      return "goto";
    case opIf:
      return "if";
    case opIfGoto:
      return "ifgoto";
    case opSkip:
      return "skip";
    case opExit:
      return "exit";
    default:
      return nullptr;
  }
}

void AppendHexByte(std::string& Out, unsigned char C) {
  char Buf[8];
  std::snprintf(Buf, sizeof Buf, "\\x%02X", C);
  Out += Buf;
}

void AppendNumber(std::string& Out, double V) {
  char Buf[64];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  Out.append(Buf, R.ptr);
}

// Iterative, because the parser builds trees far deeper than the call stack could walk:
// a long chain such as 1+1+...+1 is a left spine with one node per operator.
void DumpTree(std::string& Out, PExprNode Root) {
  struct TItem {
    PExprNode Node;
    const char* Text;  // when set, written as is instead of a node
  };
  std::vector<TItem> Pending{{Root, nullptr}};
  while (!Pending.empty()) {
    const TItem Item = Pending.back();
    Pending.pop_back();
    if (Item.Text != nullptr) {
      Out += Item.Text;
      continue;
    }
    const PExprNode N = Item.Node;
    if (N == nullptr) {
      Out += "null";
      continue;
    }
    switch (N->Kind) {
      case nkConst:
        AppendNumber(Out, N->Value);
        break;
      case nkVariable:
        Out += N->VarName;
        break;
      case nkOperator:
        Out += '(';
        Out += static_cast<char>(N->OpChar);
        Out += ' ';
        Pending.push_back({nullptr, ")"});
        Pending.push_back({N->Right, nullptr});
        Pending.push_back({nullptr, " "});
        Pending.push_back({N->Left, nullptr});
        break;
      case nkFunc1:
      case nkFunc2: {
        const bool Two = N->Kind == nkFunc2;
        const size_t Rows = Two ? Func2Table.size() : Func1Table.size();
        Out += '(';
        if (N->Index >= 0 && static_cast<size_t>(N->Index) < Rows)
          Out += Two ? Func2Table[N->Index].Name : Func1Table[N->Index].Name;
        else
          Out += (Two ? "func2#" : "func1#") + std::to_string(N->Index);
        Out += ' ';
        Pending.push_back({nullptr, ")"});
        if (Two) {
          Pending.push_back({N->Right, nullptr});
          Pending.push_back({nullptr, " "});
        }
        Pending.push_back({N->Left, nullptr});
        break;
      }
      default:
        Out += "kind#" + std::to_string(static_cast<int32_t>(N->Kind));
        break;
    }
  }
}

}  // namespace

std::string DumpExpression(PExprNode Tree) {
  if (Tree == nullptr) return "-";
  std::string Out;
  DumpTree(Out, Tree);
  return Out;
}

std::string DumpProgram(const TProgram& Program) {
  std::string Out;
  for (size_t I = 0; I < Program.Commands.size(); ++I) {
    const TCommand& C = Program.Commands[I];
    Out += std::to_string(I);
    Out += ' ';
    if (const char* Name = OpName(C.Op))
      Out += Name;
    else
      Out += "op" + std::to_string(C.Op);
    Out += " ch=";
    const auto Ch = static_cast<unsigned char>(C.Ch);
    if (Ch == 0)
      Out += '-';
    else if (Ch > 32 && Ch < 127)
      Out += C.Ch;
    else
      AppendHexByte(Out, Ch);
    Out += " param=" + std::to_string(C.Param);
    Out += " dec=" + std::to_string(C.Decimals);
    Out += " expr=" + DumpExpression(C.Expr.get());
    Out += " text=\"";
    for (char T : C.Text) {
      const auto U = static_cast<unsigned char>(T);
      if (T == '"' || T == '\\') {
        Out += '\\';
        Out += T;
      } else if (U < 32 || U >= 127) {
        AppendHexByte(Out, U);
      } else {
        Out += T;
      }
    }
    Out += "\"\n";
  }
  return Out;
}
