#include "cli/line_editor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/completion.h"
#include "cli/history_file.h"
#include "cli/output.h"

namespace {

constexpr int HistoryLines = 1000;

// libedit is loaded when a terminal asks for it, so that pipes and scripts start without
// loading it and the libraries it needs (terminfo, libbsd).
struct TLibEdit {
  decltype(&::el_init) el_init;
  decltype(&::el_end) el_end;
  decltype(&::el_set) el_set;
  decltype(&::el_wset) el_wset;
  decltype(&::el_get) el_get;
  decltype(&::el_gets) el_gets;
  decltype(&::el_line) el_line;
  decltype(&::el_insertstr) el_insertstr;
  decltype(&::el_source) el_source;
  decltype(&::history_init) history_init;
  decltype(&::history_end) history_end;
  decltype(&::history) history;

  // Null when the library or one of its functions is missing.
  static const TLibEdit* Load() {
    static const TLibEdit* Loaded = []() -> const TLibEdit* {
      void* Lib = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
      if (Lib == nullptr) return nullptr;
      static TLibEdit L;
      bool Complete = true;
      auto Bind = [&](auto& Fn, const char* Name) {
        Fn = reinterpret_cast<std::remove_reference_t<decltype(Fn)>>(dlsym(Lib, Name));
        Complete = Complete && Fn != nullptr;
      };
      Bind(L.el_init, "el_init");
      Bind(L.el_end, "el_end");
      Bind(L.el_set, "el_set");
      Bind(L.el_wset, "el_wset");
      Bind(L.el_get, "el_get");
      Bind(L.el_gets, "el_gets");
      Bind(L.el_line, "el_line");
      Bind(L.el_insertstr, "el_insertstr");
      Bind(L.el_source, "el_source");
      Bind(L.history_init, "history_init");
      Bind(L.history_end, "history_end");
      Bind(L.history, "history");
      return Complete ? &L : nullptr;
    }();
    return Loaded;
  }
};

// Keys whose sequences differ between terminals and terminal multiplexers, bound to
// what they do wherever they come from. libedit binds the ones terminfo names for TERM
// itself; these are the others in common use (xterm's normal and application modes,
// the VT220 forms that screen and tmux send, rxvt's).
struct TKeyBinding {
  const char* Sequence;
  const char* Function;
};
constexpr TKeyBinding KeyBindings[] = {
    {"\033[H", "ed-move-to-beg"},       {"\033OH", "ed-move-to-beg"},
    {"\033[1~", "ed-move-to-beg"},      {"\033[7~", "ed-move-to-beg"},
    {"\033[F", "ed-move-to-end"},       {"\033OF", "ed-move-to-end"},
    {"\033[4~", "ed-move-to-end"},      {"\033[8~", "ed-move-to-end"},
    {"\033[3~", "ed-delete-next-char"},                                 // Delete
    {"\033[1;5D", "ed-prev-word"},      {"\033[5D", "ed-prev-word"},    // Ctrl-Left
    {"\033Od", "ed-prev-word"},         {"\033[1;3D", "ed-prev-word"},  // rxvt, Alt-Left
    {"\033[1;5C", "em-next-word"},      {"\033[5C", "em-next-word"},    // Ctrl-Right
    {"\033Oc", "em-next-word"},         {"\033[1;3C", "em-next-word"},
};

// Ctrl-Z while a line is edited: the handler only notes it; the wait for the next key
// puts the terminal back, stops, and redraws the line once the job goes on.
volatile sig_atomic_t Suspended = 0;
extern "C" void OnSigtstp(int) {
  Suspended = 1;
}

enum TWait { wtReady, wtInterrupt, wtSuspend };

// Waits until Fd is readable, a Ctrl-C came (Interrupted, cleared here), a Ctrl-Z did
// (Suspended, cleared here) or SIGTERM or SIGHUP did (Terminated: the edit ends as on
// Ctrl-C). The signals are blocked from the flag tests until ppoll unblocks them
// atomically, so none is missed.
TWait WaitForKey(int Fd) {
  sigset_t Block, Old;
  sigemptyset(&Block);
  sigaddset(&Block, SIGINT);
  sigaddset(&Block, SIGTSTP);
  sigaddset(&Block, SIGTERM);
  sigaddset(&Block, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &Block, &Old);
  TWait Result = wtReady;
  for (;;) {
    if (Interrupted || Terminated) {
      Interrupted = 0;
      Result = wtInterrupt;
      break;
    }
    if (Suspended) {
      Suspended = 0;
      Result = wtSuspend;
      break;
    }
    pollfd Poll{Fd, POLLIN, 0};
    const int Ready = ::ppoll(&Poll, 1, nullptr, &Old);
    if (Ready > 0 || (Ready < 0 && errno != EINTR)) break;
  }
  pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  return Result;
}

// The character set lines are edited in: the user's. Under the C or POSIX locale, whose
// character set is ASCII alone (containers, cron, ssh without locale forwarding), it is
// UTF-8 instead: terminals send it whatever the locale says, and ASCII is part of it.
locale_t EditingLocale() {
  locale_t User = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (User == nullptr) User = newlocale(LC_CTYPE_MASK, "C", nullptr);
  if (User != nullptr && std::strcmp(nl_langinfo_l(CODESET, User), "ANSI_X3.4-1968") == 0) {
    if (locale_t Utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
      freelocale(User);
      return Utf8;
    }
  }
  return User;
}

// Bytes that are no part of a UTF-8 character (Latin-1 text, a cut sequence) travel
// through the editor as the private characters U+F780..U+F7FF and become the same bytes
// again in the line, so that no byte is dropped or changed whatever the terminal sends.
constexpr wchar_t StrayBase = 0xF700;

bool IsStrayAt(std::string_view Text, size_t I) {
  return I + 2 < Text.size() && static_cast<unsigned char>(Text[I]) == 0xEF &&
         (static_cast<unsigned char>(Text[I + 1]) & 0xFE) == 0x9E &&
         (static_cast<unsigned char>(Text[I + 2]) & 0xC0) == 0x80;
}

// The editor's form of a line back to the line's bytes.
std::string StrayToBytes(std::string_view Text) {
  std::string Line;
  Line.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (IsStrayAt(Text, I)) {
      Line += static_cast<char>(0x80 + ((Text[I + 1] & 1) << 6) + (Text[I + 2] & 0x3F));
      I += 2;
    } else {
      Line += Text[I];
    }
  }
  return Line;
}

// The length of the UTF-8 character at the start of Text (1..4), or 0 when its bytes
// are no valid one: not yet complete, or wrong.
size_t Utf8Length(std::string_view Text, bool& Incomplete) {
  Incomplete = false;
  const auto Lead = static_cast<unsigned char>(Text[0]);
  const size_t N = Lead < 0x80   ? 1
                   : Lead < 0xC2 ? 0
                   : Lead < 0xE0 ? 2
                   : Lead < 0xF0 ? 3
                   : Lead < 0xF5 ? 4
                                 : 0;
  if (N <= 1) return N;
  for (size_t I = 1; I < N; ++I) {
    if (I >= Text.size()) {
      Incomplete = true;
      return 0;
    }
    if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  const auto Second = static_cast<unsigned char>(Text[1]);
  if ((Lead == 0xE0 && Second < 0xA0) || (Lead == 0xED && Second >= 0xA0) ||
      (Lead == 0xF0 && Second < 0x90) || (Lead == 0xF4 && Second >= 0x90))
    return 0;
  return N;
}

// A line's bytes in the editor's form (the history read from the file).
std::string BytesToStray(std::string_view Line) {
  std::string Text;
  for (size_t I = 0; I < Line.size();) {
    bool Incomplete;
    const size_t N = Utf8Length(Line.substr(I), Incomplete);
    if (N > 0 && !(N == 3 && IsStrayAt(Line, I))) {
      Text.append(Line, I, N);
      I += N;
    } else {
      const wchar_t C = StrayBase + static_cast<unsigned char>(Line[I]);
      Text += static_cast<char>(0xE0 | (C >> 12));
      Text += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Text += static_cast<char>(0x80 | (C & 0x3F));
      ++I;
    }
  }
  return Text;
}

}  // namespace

struct TLineEditor::TImpl {
  const TLibEdit& Ed;
  EditLine* El = nullptr;
  History* Hist = nullptr;
  FILE* Out = nullptr;
  TOutput* Output = nullptr;
  THistoryFile HistoryFile;
  bool HistoryWarned = false;
  std::string Prompt;
  bool Interrupted = false;
  // libedit works in wide characters: while it edits, this thread decodes and encodes
  // them in the user's character set (the calculator itself stays in the C locale).
  locale_t Locale = nullptr;
  bool Utf8 = false;    // the editing character set is UTF-8
  std::string Pending;  // bytes read and not yet handed to the editor as a character

  explicit TImpl(const TLibEdit& Lib) : Ed(Lib) {}

  ~TImpl() {
    if (El != nullptr) Ed.el_end(El);
    if (Hist != nullptr) Ed.history_end(Hist);
    if (Locale != nullptr) freelocale(Locale);
    if (Current == this) Current = nullptr;
  }

  // The one editor of the process (libedit's callbacks know only El).
  static inline TImpl* Current = nullptr;
  static TImpl* Of(EditLine*) { return Current; }

  static char* PromptText(EditLine* El) { return Of(El)->Prompt.data(); }

  // Ctrl-Z: the terminal gets its own modes back while the job is stopped; when it goes
  // on, the edit modes return and the prompt and the line are drawn again.
  void Suspend() {
    std::fputc('\n', Out);
    std::fflush(Out);
    Ed.el_set(El, EL_PREP_TERM, 0);
    struct sigaction Default {
    }, Ours{};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    sigaction(SIGTSTP, &Default, &Ours);
    ::raise(SIGTSTP);  // returns when the job is continued
    sigaction(SIGTSTP, &Ours, nullptr);
    Ed.el_set(El, EL_PREP_TERM, 1);
    Ed.el_set(El, EL_REFRESH);
  }

  // Reads one byte into Pending: 1, 0 at the end, -1 when the edit is to end.
  int ReadByte() {
    for (;;) {
      const TWait Wait = WaitForKey(STDIN_FILENO);
      if (Wait == wtSuspend) {
        Suspend();
        continue;
      }
      if (Wait == wtInterrupt) {
        Interrupted = true;
        return -1;
      }
      char Byte;
      const ssize_t Got = ::read(STDIN_FILENO, &Byte, 1);
      if (Got < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (Got == 1) Pending += Byte;
      return static_cast<int>(Got);
    }
  }

  // Reads one UTF-8 character; a byte that is not part of one becomes a stray character.
  int GetUtf8(wchar_t* C) {
    for (;;) {
      if (Pending.empty()) {
        const int Got = ReadByte();
        if (Got <= 0) return Got;
      }
      bool Incomplete;
      const size_t N = Utf8Length(Pending, Incomplete);
      if (Incomplete) {
        const int Got = ReadByte();
        if (Got < 0) return Got;
        if (Got > 0) continue;
      }
      if (N == 0) {
        *C = StrayBase + static_cast<unsigned char>(Pending[0]);
        Pending.erase(0, 1);
        return 1;
      }
      mbstate_t State{};
      if (std::mbrtowc(C, Pending.data(), N, &State) != N)
        *C = static_cast<unsigned char>(Pending[0]);
      Pending.erase(0, N);
      return 1;
    }
  }

  // Reads one character; a Ctrl-C while waiting ends the edit (-1).
  static int GetChar(EditLine* El, wchar_t* C) {
    TImpl* Self = Of(El);
    if (Self->Utf8) return Self->GetUtf8(C);
    mbstate_t State{};
    for (;;) {
      const int Got = Self->ReadByte();
      if (Got <= 0) return Got;
      const char Byte = Self->Pending.back();
      Self->Pending.clear();
      const size_t N = std::mbrtowc(C, &Byte, 1, &State);
      if (N == static_cast<size_t>(-2)) continue;  // more bytes of one character follow
      if (N == static_cast<size_t>(-1)) *C = static_cast<unsigned char>(Byte);
      return 1;
    }
  }

  // Tab: completes a function name, or lists the names that could follow.
  static unsigned char Complete(EditLine* El, int) {
    TImpl* Self = Of(El);
    const LineInfo* Info = Self->Ed.el_line(El);
    const std::string_view Before(Info->buffer, static_cast<size_t>(Info->cursor - Info->buffer));
    std::string Insert;
    std::vector<std::string_view> Matches;
    if (!CompleteName(Before, Insert, Matches)) return CC_ERROR;
    if (!Insert.empty())
      return Self->Ed.el_insertstr(El, Insert.c_str()) == 0 ? CC_REFRESH : CC_ERROR;
    if (Matches.size() < 2) return CC_NORM;
    FILE* Out = Self->Out;
    std::fputc('\n', Out);
    for (size_t I = 0; I < Matches.size(); ++I) {
      std::fwrite(Matches[I].data(), 1, Matches[I].size(), Out);
      std::fputc(I + 1 < Matches.size() ? ' ' : '\n', Out);
    }
    return CC_REDISPLAY;
  }
};

TLineEditor::TLineEditor(std::unique_ptr<TImpl> Impl) : FImpl(std::move(Impl)) {}

TLineEditor::~TLineEditor() = default;

// While libedit runs, this thread's character set is the user's: libedit decides then
// which characters are printable, and so insertable (all of 0x80..0xFF, say, under
// UTF-8; none under the C locale, which drops them as unbound keys), and how wide
// characters are encoded. The calculator itself stays in the C locale.
class TUserLocale {
 public:
  explicit TUserLocale(locale_t Locale) : FOld(Locale != nullptr ? uselocale(Locale) : nullptr) {}
  ~TUserLocale() {
    if (FOld != nullptr) uselocale(FOld);
  }
  TUserLocale(const TUserLocale&) = delete;
  TUserLocale& operator=(const TUserLocale&) = delete;

 private:
  locale_t FOld;
};

std::unique_ptr<TLineEditor> TLineEditor::Open(FILE* Out, TOutput& Output) {
  const TLibEdit* Lib = TLibEdit::Load();
  if (Lib == nullptr) return nullptr;
  const TLibEdit& Ed = *Lib;
  auto Impl = std::make_unique<TImpl>(Ed);
  Impl->Out = Out;
  Impl->Output = &Output;
  Impl->Locale = EditingLocale();
  Impl->Utf8 =
      Impl->Locale != nullptr && std::strcmp(nl_langinfo_l(CODESET, Impl->Locale), "UTF-8") == 0;
  const TUserLocale InUserLocale(Impl->Locale);
  Impl->El = Ed.el_init("nomira-cli", stdin, Out, stderr);
  if (Impl->El == nullptr) return nullptr;
  EditLine* El = Impl->El;
  TImpl::Current = Impl.get();
  Ed.el_set(El, EL_EDITOR, "emacs");
  Ed.el_set(El, EL_PROMPT, &TImpl::PromptText);
  Ed.el_set(El, EL_GETCFN, &TImpl::GetChar);
  // The wide form keeps these (static) names as they are; the narrow one copies them and
  // never frees the copies.
  Ed.el_wset(El, EL_ADDFN, L"nomira-complete", L"complete a function name", &TImpl::Complete);
  Ed.el_set(El, EL_BIND, "^I", "nomira-complete", nullptr);
  Ed.el_set(El, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  for (const TKeyBinding& Key : KeyBindings)
    Ed.el_set(El, EL_BIND, Key.Sequence, Key.Function, nullptr);
  Ed.el_source(El, nullptr);  // the user's ~/.editrc

  HistEvent Event;
  Impl->Hist = Ed.history_init();
  if (Impl->Hist != nullptr) {
    Ed.history(Impl->Hist, &Event, H_SETSIZE, HistoryLines);
    Ed.el_set(El, EL_HIST, Ed.history, Impl->Hist);
    std::string CreateBelow;
    const std::string Path = THistoryFile::PathFromEnvironment(CreateBelow);
    std::vector<std::string> Lines;
    std::string Warning;
    if (!Impl->HistoryFile.Open(Path, CreateBelow, Lines, Warning) && !Warning.empty()) {
      // Once: the session goes on, its lines are still recalled while it lasts.
      Impl->HistoryWarned = true;
      Output.Error(Warning);
    }
    for (const std::string& Line : Lines)
      Ed.history(Impl->Hist, &Event, H_ENTER, (Impl->Utf8 ? BytesToStray(Line) : Line).c_str());
  }
  return std::unique_ptr<TLineEditor>(new TLineEditor(std::move(Impl)));
}

TReadResult TLineEditor::ReadLine(std::string& Line, const char* Prompt) {
  TImpl& I = *FImpl;
  if (Interrupted || Terminated) {
    Interrupted = 0;
    return rdInterrupt;
  }
  std::fflush(stdout);
  I.Prompt = Prompt != nullptr ? Prompt : "";
  I.Interrupted = false;
  int Count = 0;
  const char* Text = nullptr;
  {
    const TUserLocale InUserLocale(I.Locale);
    // Ctrl-Z is caught only while a line is edited (see Suspend), and only when it
    // would stop the process (a shell without job control has it ignored).
    struct sigaction Old {};
    sigaction(SIGTSTP, nullptr, &Old);
    const bool Catch = Old.sa_handler == SIG_DFL;
    if (Catch) {
      struct sigaction Ours {};
      Ours.sa_handler = OnSigtstp;
      sigemptyset(&Ours.sa_mask);
      sigaction(SIGTSTP, &Ours, nullptr);
    }
    Text = I.Ed.el_gets(I.El, &Count);
    if (Catch) sigaction(SIGTSTP, &Old, nullptr);
    Suspended = 0;
  }
  if (I.Interrupted) {
    // Whatever was typed is dropped; the next prompt (or the shell's) starts a new line.
    I.Pending.clear();
    std::fputc('\n', I.Out);
    std::fflush(I.Out);
    return rdInterrupt;
  }
  if (Text == nullptr || Count <= 0) {
    std::fputc('\n', I.Out);  // Ctrl-D: the shell's prompt goes on a line of its own
    std::fflush(I.Out);
    return rdEnd;
  }
  std::string_view View(Text, static_cast<size_t>(Count));
  if (View.ends_with('\n')) View.remove_suffix(1);
  const std::string Edited(View);  // the editor's form, for its history
  Line = I.Utf8 ? StrayToBytes(View) : Edited;
  if (I.Hist != nullptr && !Line.empty()) {
    HistEvent Event;
    I.Ed.history(I.Hist, &Event, H_ENTER, Edited.c_str());
    std::string Warning;
    if (!I.HistoryFile.Append(Line, Warning) && !I.HistoryWarned) {
      I.HistoryWarned = true;
      I.Output->Error(Warning);
    }
  }
  return rdLine;
}
