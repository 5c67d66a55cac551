// The log view and the command box over a console with no window around them: each part
// gets what it needs when it is made, and a bare host that passes the console's calls on
// is all they need to calculate, show the log and recall the history.
#include <memory>

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "WindowTest.h"

namespace {

struct TBareHost : IConsoleHost {
  TAccessibleEvents Accessible;
  TConsole Console{*this};
  bool Stepping = false;
  QWidget Pane;
  // Made after the console and gone before it.
  std::unique_ptr<TLogView> Log;
  std::unique_ptr<TCommandBox> Box;

  TBareHost() {
    EngineStartup();
    auto* Layout = new QVBoxLayout(&Pane);
    Log = std::make_unique<TLogView>(Console, Accessible, &Pane);
    Box = std::make_unique<TCommandBox>(Console, Accessible, &Pane);
    Layout->addWidget(Log.get(), 1);
    Layout->addWidget(Box.get());
    QObject::connect(Log.get(), &TLogView::TypedAhead, Box.get(), &TCommandBox::TypeAhead);
    Pane.resize(400, 300);
  }

  void Run() {
    for (int Tick = 0; Stepping && Tick < 10000; ++Tick) Console.StepperTimer();
  }

  void SetStepperEnabled(bool On) override {
    Stepping = On;
    Log->StepperChanged(On);
    Box->StepperChanged(On);
  }
  void SetScriptsEnabled(bool) override {}
  void SetTerminateEnabled(bool) override {}
  void LineAdded(uint32_t Color, std::string_view FullText) override {
    Log->LineAdded(Color, FullText);
  }
  void ScrollChanged() override { Log->ScrollChanged(); }
  void ShowError(std::string_view) override {}
  void LineKept(std::string_view Line) override { Box->LineKept(Line); }
};

}  // namespace

class TPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void PartsWorkWithoutTheWindow() {
    TBareHost Host;
    Host.Pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Host.Pane));
    QLineEdit* Edit = Host.Box->Edit();
    QTest::keyClicks(Edit, "2+3");
    QCOMPARE(Host.Box->Text(), QStringLiteral("2+3"));
    QTest::keyClick(Edit, Qt::Key_Return);
    Host.Run();
    QCOMPARE(Host.Log->LogLineText(TConsole::LogNewest), QStringLiteral("5"));
    QCOMPARE(Host.Log->LogLineText(TConsole::LogNewest - 1), QStringLiteral("2+3"));
    QVERIFY(Host.Box->Text().isEmpty());
    // Typed on the log, a key goes on in the box; Up there recalls the line typed.
    QTest::keyClick(Host.Log->Box(), '7');
    QCOMPARE(Host.Box->Text(), QStringLiteral("7"));
    QTest::keyClick(Edit, Qt::Key_Up);
    QCOMPARE(Host.Box->Text(), QStringLiteral("2+3"));
    // The scroll bar follows the console's log.
    QCOMPARE(Host.Log->Scroller()->value(), Host.Console.ScrollPos());
  }
};

NOMIRA_WINDOW_TEST(TPartsTest);

#include "PartsTest.moc"
