// The monkey: drives the real window (offscreen) with a seeded random stream of keys,
// pastes (some longer than the command box shows whole), editing keys, menu commands, script
// runs and aborts, resizes, zooms and palette changes, and checks the window's invariants
// after every event.
//   window_monkey [--seed N] [--events N]
// Prints the events per second and the longest run of events without a broken invariant;
// exits 1 at the first broken one, naming the seed, the event's number and the event.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "console/LongLine.h"
#include "engine/fparse.h"
#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/LongLine.h"
#include "window/Main.h"
#include "window/ScriptList.h"
#include "window/Variables.h"

namespace {

// Scripts in the working directory: one that never ends, one that asks, one that counts,
// one that does not compile, one that writes long lines.
const char* const Scripts[][2] = {
    {"loop", "label 1\ngoto 1\n"},
    {"ask", "input x\ninput y\nprint x*y\n"},
    {"count", "n:=0\nlabel 1\nn:=n+1\nif n<300 goto 1\n"},
    {"bad", "if 1\nx:=\n"},
    {"long", "label 1\nwrite \"0123456789012345678901234567890123456789\"\ni:=i+1\nif i<20 goto 1\nwriteln \"\"\n"},
};

// Lines a paste is made of.
const char* const PasteLines[] = {
    "1+1", "2^10", "x:=x+1", "", "input q", "2*-3", "oops(", "1e400", "-5", "sin(pi)",
    "print 7", "label 1", "goto 1", "exit",
    "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
    "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"
    "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890",
};
// The three usual line ends, mixed freely within one paste.
const char* const Breaks[] = {"\n", "\r\n", "\r"};
const char TypedKeys[] = "0123456789+-*/^().:=, xyabsqrtpin";

// Sets only the window and text roles; the others keep the default palette's colours.
QPalette Dark() {
  QPalette P;
  P.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
  P.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
  P.setColor(QPalette::Text, Qt::white);
  P.setColor(QPalette::WindowText, Qt::white);
  return P;
}

// Owns the window and the random generator. The caller alternates Event, which does one thing to
// the window, with Broken, which only looks. Each choice is drawn from the one generator, so an
// added or removed draw changes everything that follows for a given seed.
class TMonkey {
 public:
  // Replaces the window's questions and error boxes with callbacks that answer at once, since a
  // modal dialog would stop the run with nobody there to close it.
  TMonkey(uint32_t Seed) : FRandom(Seed) {
    Form.UrlOpener = [this](const QUrl&) { return Chance(2); };
    Form.ErrorShower = [](const QString&) {};
    Form.ScriptNameAsker = [this](const QString&, const QString&) {
      // Cancels one time in three. Otherwise there are just five names, new0 to new4, so a long
      // run soon asks for a script that already exists.
      return Chance(3) ? QString() : QStringLiteral("new%1").arg(Pick(5));
    };
    Form.PathErrorShower = [this](const QString&) { return Chance(2); };
    Form.LogView()->LogFileAsker = [] { return QString(); };
    Form.SystemLocale = [this] { return Chance(2) ? QLocale(QLocale::German) : QLocale::c(); };
    Form.show();
  }

  // One random event; Name says what it was.
  void Event(std::string& Name) {
    QLineEdit* Box = Form.CommandBox()->Edit();
    // All 24 numbers are equally likely; actions listed under several cases come up more often.
    // Typing has three of them, so it is one event in eight. Number 23 falls to the default.
    switch (Pick(24)) {
      case 0:
      case 1:
      case 2: {
        // The subtraction leaves out the string's closing zero, which is not a key.
        const char Key = TypedKeys[Pick(sizeof TypedKeys - 1)];
        Name = std::string("type ") + Key;
        QTest::keyClick(Box, Key);
        break;
      }
      case 3:
        Name = "Enter";
        QTest::keyClick(Box, Qt::Key_Return);
        break;
      case 4:
        Name = Chance(2) ? "Up" : "Down";
        // Follows the name already drawn; a second draw could press a key other than the one
        // reported.
        QTest::keyClick(Box, Name == "Up" ? Qt::Key_Up : Qt::Key_Down);
        break;
      case 5: {
        std::string Text;
        const int Lines = 1 + Pick(4);
        for (int I = 0; I < Lines; ++I) {
          Text += PasteLines[Pick(std::size(PasteLines))];
          // Breaks separate the lines, but the last line gets one only half the time, so some
          // pastes end in the middle of a line.
          if (I + 1 < Lines || Chance(2)) Text += Breaks[Pick(std::size(Breaks))];
        }
        // One paste in eight gets a zero byte. The added 1 allows the place after the last
        // character and also keeps Pick away from a count of 0 when the text is empty.
        if (Chance(8)) Text.insert(Pick(static_cast<int>(Text.size()) + 1), 1, '\0');
        Name = "paste \"" + Visible(Text) + "\"";
        QApplication::clipboard();
        // The length is passed along, so a zero byte does not end the text early.
        Form.CommandBox()->PasteText(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
        break;
      }
      case 6:
        Name = "Esc";
        QTest::keyClick(Chance(4) ? Form.LogView()->Box() : static_cast<QWidget*>(Box), Qt::Key_Escape);
        break;
      case 7:
      case 8: {
        // Mostly up to 20 ticks, which leaves programs half done for the next event; one time in
        // four up to 2000, enough for the short ones to get much further.
        const int Ticks = 1 + Pick(Chance(4) ? 2000 : 20);
        Name = "ticks " + std::to_string(Ticks);
        // Calls the tick directly instead of waiting for the timer, which keeps the run fast, and
        // stops once the window switches the timer off.
        for (int I = 0; I < Ticks && Form.Stepper->isActive(); ++I) Form.StepperTimer();
        break;
      }
      case 9: {
        QAction* Commands[] = {Form.MShowScripts, Form.MTerminate, Form.MNewScript,
                               Form.MCopyResult, Form.MHelp};
        // Help is drawn one time in five and then kept one time in ten, so about one menu event in
        // fifty opens it; the rest become a copy.
        QAction* Command = Commands[Pick(std::size(Commands))];
        // Help only now and then: the own help window is the slowest thing here.
        if (Command == Form.MHelp && !Chance(10)) Command = Form.MCopyResult;
        Name = "menu " + Command->text().toStdString();
        Command->trigger();
        break;
      }
      case 10: {
        Name = "run a script";
        if (!Form.ScriptList()->Shown()) Form.MShowScripts->trigger();
        QListWidget* List = Form.ScriptList();
        // An empty list has no row to choose, and Pick(0) would divide by zero.
        if (List->count() > 0) List->setCurrentRow(Pick(List->count()));
        if (Chance(2))
          QTest::keyClick(List, Qt::Key_Return);
        else
          Form.ScriptList()->ExecuteSelected();
        break;
      }
      case 11: {
        const Qt::Key Keys[] = {Qt::Key_Up,     Qt::Key_Down, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        const Qt::Key Key = Keys[Pick(std::size(Keys))];
        Name = "log key " + std::to_string(Key);
        QTest::keyClick(Form.LogView()->Box(), Key);
        break;
      }
      case 12: {
        // Gives -120, -60, 0, 60 or 120. A usual wheel notch is 120, so half steps and a wheel
        // event without movement occur as well.
        const int Delta = (Pick(5) - 2) * 60;
        const bool Ctrl = Chance(4);
        Name = "wheel " + std::to_string(Delta) + (Ctrl ? " with Ctrl" : "");
        QWidget* Over = Chance(2) ? static_cast<QWidget*>(Form.LogView()->Box()) : Box;
        const QPointF Pos(Over->width() / 2.0, Over->height() / 2.0);
        QWheelEvent Wheel(Pos, Over->mapToGlobal(Pos), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered before the call returns, so the event can live on the stack.
        QApplication::sendEvent(Over, &Wheel);
        break;
      }
      case 13: {
        const Qt::Key Keys[] = {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0, Qt::Key_Equal};
        const Qt::Key Key = Keys[Pick(std::size(Keys))];
        Name = "zoom key " + std::to_string(Key);
        QTest::keyClick(Box, Key, Qt::ControlModifier);
        break;
      }
      case 14: {
        // Widths from 100 to 999 and heights from 60 to 759; sizes below the window's minimum are
        // asked for on purpose.
        const int W = 100 + Pick(900), H = 60 + Pick(700);
        Name = "resize " + std::to_string(W) + "x" + std::to_string(H);
        Form.resize(W, H);
        // Lets the layout settle, so the invariants are checked at the new size.
        QApplication::processEvents();
        break;
      }
      case 15:
        Name = "palette";
        QApplication::setPalette(Chance(2) ? Dark() : QPalette());
        break;
      case 16:
        Name = "Alt letter";
        // Covers the letters that belong to a menu command as well as those that belong to none.
        QTest::keyClick(Box, static_cast<char>('a' + Pick(26)), Qt::AltModifier);
        break;
      case 17:
        Name = "F1";
        // The key is really pressed one time in ten; the event keeps its name either way.
        if (Chance(10)) QTest::keyClick(Box, Qt::Key_F1);
        break;
      case 18:
        Name = "focus";
        (Chance(2) ? static_cast<QWidget*>(Form.LogView()->Box()) : Box)->setFocus();
        break;
      case 19:
        Name = "paint";
        // Paints at once, whereas update() would only queue it for a later pass through the event
        // loop.
        Form.LogView()->Box()->repaint();
        break;
      case 20:
        Name = "scroll bar";
        // The added 1 makes both ends reachable: a range of 10 to 12 has three positions, and
        // Pick(3) gives an offset of 0, 1 or 2.
        Form.LogView()->Scroller()->setValue(Form.LogView()->Scroller()->minimum() +
                                Pick(Form.LogView()->Scroller()->maximum() - Form.LogView()->Scroller()->minimum() + 1));
        break;
      case 21: {
        // A line around the length from which the box shows a window of it.
        const int Length = static_cast<int>(TLongLine::Threshold) - 50 + Pick(3000);
        Name = "paste " + std::to_string(Length) + " characters";
        QString Text(Length, QLatin1Char('1'));
        // Steps of 2 to 4 leave one to three digits between plus signs, as in 1+1+111+1. The text
        // may end in a plus, so some of these sums are incomplete.
        for (int I = 1; I < Length; I += 2 + Pick(3)) Text[I] = QLatin1Char('+');
        Form.CommandBox()->PasteText(Text);
        break;
      }
      case 22: {
        struct TEditKey {
          Qt::Key Key;
          Qt::KeyboardModifiers Mods;
        } const Keys[] = {
            {Qt::Key_Home, Qt::NoModifier},       {Qt::Key_End, Qt::NoModifier},
            {Qt::Key_Home, Qt::ShiftModifier},    {Qt::Key_End, Qt::ShiftModifier},
            {Qt::Key_Left, Qt::NoModifier},       {Qt::Key_Right, Qt::NoModifier},
            {Qt::Key_Left, Qt::ShiftModifier},    {Qt::Key_Right, Qt::ControlModifier},
            {Qt::Key_Backspace, Qt::NoModifier},  {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_A, Qt::ControlModifier},     {Qt::Key_X, Qt::ControlModifier},
            {Qt::Key_Z, Qt::ControlModifier},     {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        };
        const TEditKey& K = Keys[Pick(std::size(Keys))];
        // Caret moves come in runs, so that they cross the window's edges.
        const int Times = K.Key == Qt::Key_Left || K.Key == Qt::Key_Right ? 1 + Pick(600) : 1;
        Name = "edit key " + std::to_string(K.Key) + " with " + std::to_string(K.Mods) + ", " +
               std::to_string(Times) + " times";
        for (int I = 0; I < Times; ++I) QTest::keyClick(Box, K.Key, K.Mods);
        break;
      }
      default:
        Name = "events";
        // Runs whatever is posted or due, including the real timer, which the tick events bypass.
        QApplication::processEvents();
        break;
    }
  }

  // The first broken invariant, or null.
  const char* Broken() const {
    // The messages are string literals, so the returned pointer stays valid. The order matters,
    // because the first broken rule is the one reported.
    const TConsole& C = Form.Console;
    // LogFirst may not pass LogNewest, so the log always holds at least one line.
    if (C.LogFirst < 0 || C.LogFirst > TConsole::LogNewest) return "LogFirst out of range";
    for (int I = 0; I < TConsole::LogSize; ++I)
      if (C.LogLines[I].Length > TConsole::LogTextMax) return "a log line longer than the store";
    // The oldest entry, the current position and the fresh line must stay in this order; equal
    // values are allowed.
    if (C.HistoryFirst < 0 || C.HistoryFirst > C.HistoryPos || C.HistoryPos > TConsole::HistoryFresh)
      return "history positions out of order";
    const TLongLineBox* Line = Form.CommandBox()->Line();
    const QString Text = Line->Text();
    // A long line lives in the model and the box shows just a part of it, so box and model are
    // compared through the window. A short line must be in the box as a whole.
    if (Line->IsLong()) {
      const TLongLine& Model = Line->Model();
      if (!TLongLine::IsLong(Model.Text().size())) return "a short line shown through a window";
      const std::u16string_view Window = Model.Window();
      if (Form.CommandBox()->Edit()->text() !=
          QString(reinterpret_cast<const QChar*>(Window.data()), static_cast<qsizetype>(Window.size())))
        return "the command box differs from the long line's window";
      // The box counts its caret from the start of the visible part, hence the comparison with
      // BoxCaret and not with a position in the whole line.
      if (static_cast<size_t>(Form.CommandBox()->Edit()->cursorPosition()) != Model.BoxCaret())
        return "the command box's caret differs from the long line's";
    } else if (Text != Form.CommandBox()->Edit()->text()) {
      return "the command box's text differs from the whole line";
    }
    if (Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r')))
      return "a line break in the command box";
    if (Form.MTerminate->isEnabled() != C.Running())
      return "Abort Script enabled while no program runs, or disabled while one does";
    if (C.ScrollPos() < C.ScrollMin() || C.ScrollPos() > TConsole::LogNewest)
      return "scroll position outside its range";
    // The bar and the console each keep the position, so both the value and the two limits have to
    // agree after every event.
    if (Form.LogView()->Scroller()->value() != C.ScrollPos() || Form.LogView()->Scroller()->minimum() != C.ScrollMin() ||
        Form.LogView()->Scroller()->maximum() != TConsole::LogNewest)
      return "scroll bar differs from the console";
    if (Form.Stepper->isActive() != C.StepperOn) return "timer differs from the console";
    if (C.StepperOn && !C.Running()) return "timer on without a program";
    // Broken only when both hold: the console could take a line, and one is still queued. Lines
    // waiting behind a running program are fine.
    if (!C.ReadyForLine() ? false : C.PendingLines() > 0) return "a pasted line waits while the console is ready";
    if (Form.ConsoleFontSize() < TMainForm::ConsoleFontMin ||
        Form.ConsoleFontSize() > TMainForm::ConsoleFontMax)
      return "console font outside its range";
    // The hint depends on what the console is waiting for, so it must be renewed with each change
    // of that state.
    if (Form.CommandBox()->Edit()->placeholderText() != DecodeConsoleText(Form.Console.InputHint()))
      return "stale hint in the command box";
    return nullptr;
  }

  // Built before FRandom, which is declared last. The callbacks that draw random numbers are
  // therefore installed in the constructor's body, when both exist.
  TMainForm Form;

 private:
  // Gives 0 to Count - 1; Count must not be 0. The C++ standard fixes the sequence of mt19937 but
  // not that of its distributions, so the plain remainder keeps a seed repeatable across
  // libraries.
  int Pick(size_t Count) { return static_cast<int>(FRandom() % Count); }
  int Pick(int Count) { return Pick(static_cast<size_t>(Count)); }
  bool Chance(int OneIn) { return Pick(OneIn) == 0; }
  // Writes breaks and zero bytes as escapes, so that the report stays on one line and is not cut
  // off where a zero would end the string.
  static std::string Visible(const std::string& Text) {
    std::string Out;
    for (const char C : Text) {
      if (C == '\n') Out += "\\n";
      else if (C == '\r') Out += "\\r";
      else if (C == '\0') Out += "\\0";
      else Out += C;
    }
    return Out;
  }

  std::mt19937 FRandom;
};

}  // namespace

int main(int argc, char* argv[]) {
  uint32_t Seed = 1;
  long Events = 2000;
  // Takes the arguments in pairs: an unknown name is skipped with its value, and a last name
  // without a value is ignored.
  for (int I = 1; I + 1 < argc; I += 2) {
    if (std::strcmp(argv[I], "--seed") == 0)
      Seed = static_cast<uint32_t>(std::strtoul(argv[I + 1], nullptr, 10));
    else if (std::strcmp(argv[I], "--events") == 0)
      Events = std::strtol(argv[I + 1], nullptr, 10);
  }
  QApplication App(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  // Declared before the monkey and so destroyed after it: the scripts' folder lasts as long as the
  // window.
  QTemporaryDir Dir;
  if (!Dir.isValid() || !QDir::setCurrent(Dir.path())) {
    std::fprintf(stderr, "window_monkey: no temporary working directory\n");
    return 2;
  }
  // The scripts are written before the window exists. Each file is closed, and its text flushed,
  // at the end of its turn.
  for (const auto& Script : Scripts) {
    QFile File(QString::fromLatin1(Script[0]) + QStringLiteral(".nomira.txt"));
    if (!File.open(QIODevice::WriteOnly)) return 2;
    File.write(Script[1]);
  }
  EngineStartup();
  TMonkey Monkey(Seed);
  const auto Start = std::chrono::steady_clock::now();
  std::string Name;
  for (long N = 1; N <= Events; ++N) {
    Monkey.Event(Name);
    // Stops at the first broken rule, since later events would start from a damaged state. A break
    // at event 57 reports a clean run of 56.
    if (const char* Broken = Monkey.Broken()) {
      std::fprintf(stderr, "window_monkey: seed %u, event %ld (%s): %s\n", Seed, N, Name.c_str(),
                   Broken);
      std::printf("longest clean run: %ld events\n", N - 1);
      return 1;
    }
  }
  const double Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  // The lower bound on the time avoids a division by zero when hardly any time has passed, as with
  // no events at all.
  std::printf("window_monkey: seed %u, %ld events in %.2f s (%.0f events/s), longest clean run "
              "%ld events\n",
              Seed, Events, Seconds, Events / std::max(Seconds, 1e-9), Events);
  return 0;
}
