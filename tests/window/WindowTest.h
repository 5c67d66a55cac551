// Shared pieces of the window tests: a registry of Qt Test classes (run one after the
// other by main.cpp) and a harness around one TMainForm whose outside world is captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "window/CommandBox.h"
#include "window/LogView.h"
#include "window/HelpWindow.h"
#include "window/Main.h"
#include "window/ScriptList.h"
#include "window/Variables.h"
#include "engine/fparse.h"

using TTestFactory = std::function<QObject*()>;
std::vector<TTestFactory>& WindowTestRegistry();

#define NOMIRA_WINDOW_TEST(Class)                                           \
  static const bool Class##Registered = [] {                                \
    WindowTestRegistry().push_back([]() -> QObject* { return new Class; }); \
    return true;                                                            \
  }()

// One form with the engine in its start state. Opened addresses, error boxes and the
// answers of the "New Script" dialog are captured or fed by the test.
struct TFormHarness {
  QList<QUrl> Opened;
  QStringList Errors;
  QStringList Answers;  // next answers of the name dialog; empty means cancel
  // What the name dialog showed each time: its text, and why the last name was refused.
  QList<QPair<QString, QString>> Asked;
  QStringList PathErrors;  // error boxes that offer to copy a path
  bool CopyPath = false;   // what the user answers them
  bool OpenWorks = true;  // what the captured opener answers
  bool HtmlBrowser = true;  // whether HTML pages open in a web browser
  QLocale Locale{QLocale::English, QLocale::UnitedStates};
  TMainForm* Form = nullptr;

  TFormHarness() {
    EngineStartup();
    Form = new TMainForm;
    Form->UrlOpener = [this](const QUrl& Url) {
      Opened << Url;
      return OpenWorks;
    };
    Form->ErrorShower = [this](const QString& Message) { Errors << Message; };
    Form->ScriptNameAsker = [this](const QString& Text, const QString& Refusal) {
      Asked << qMakePair(Text, Refusal);
      return Answers.isEmpty() ? QString() : Answers.takeFirst();
    };
    Form->PathErrorShower = [this](const QString& Message) {
      PathErrors << Message;
      return CopyPath;
    };
    Form->SystemLocale = [this] { return Locale; };
    Form->HtmlOpensInBrowser = [this] { return HtmlBrowser; };
  }
  ~TFormHarness() { delete Form; }
  TFormHarness(const TFormHarness&) = delete;
  TFormHarness& operator=(const TFormHarness&) = delete;

  TConsole& Console() { return Form->Console; }
  QLineEdit* Box() { return Form->CommandBox()->Edit(); }

  // Real key events into the command box (QTest::keyClicks knows only ASCII).
  void Type(const QString& Text) {
    for (const QChar Ch : Text) {
      if (Ch.unicode() < 0x80) {
        QTest::keyClick(Form->CommandBox()->Edit(), static_cast<char>(Ch.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, Form->CommandBox()->Edit(), Qt::Key_unknown, QString(Ch),
                            Qt::NoModifier);
      }
    }
  }
  void Enter() { QTest::keyClick(Form->CommandBox()->Edit(), Qt::Key_Return); }
  void TypeLine(const QString& Text) {
    Type(Text);
    Enter();
  }

  // Ticks of Stepper as long as it is on; returns how many ran.
  int Run(int MaxTicks = 100000) {
    int Ticks = 0;
    while (Form->Stepper->isActive() && Ticks < MaxTicks) {
      Form->StepperTimer();
      ++Ticks;
    }
    return Ticks;
  }

  // The newest Count log lines, oldest first, as "colour text".
  QStringList Tail(int Count) const;
  // Lines added since the log held Mark lines (see LineCount).
  int LineCount() const { return TConsole::LogSize - Form->Console.LogFirst; }
  QStringList Since(int Mark) const { return Tail(LineCount() - Mark); }
};

QString ColorName(uint32_t Color);
