// Script files in a scratch directory: listing, reading as lines, creating, running.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleFixture.h"
#include "console/ScriptFiles.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory of its own on top of the console fixture, so a test may
// create, lock or link files without another test seeing them.
class ScriptDir : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string; Dir takes the name only once the directory exists.
    std::string Template = (fs::temp_directory_path() / "nomira-scripts-XXXXXX").string();
    ASSERT_NE(::mkdtemp(Template.data()), nullptr);
    Dir = Template;
  }
  void TearDown() override {
    std::error_code Ignored;
    // Removing an entry needs write access to the directory, not to the file, so a file of mode 0
    // goes too. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(Dir, fs::perms::owner_all, Ignored);
    fs::remove_all(Dir, Ignored);
  }
  std::string Path(const std::string& File) const { return Dir + "/" + File; }
  // Takes the length from the view, so null characters reach the file, and binary mode leaves CR
  // LF untouched. An existing file is replaced. The temporary stream closes at the end of the
  // statement, so the bytes can be read back on return.
  void Write(const std::string& File, std::string_view Bytes) const {
    std::ofstream(Path(File), std::ios::binary).write(Bytes.data(), Bytes.size());
  }

  // Has no slash at its end, since Path adds one.
  std::string Dir;
};

// The suffix is matched by case and cut from the result. Names come in byte order: '.' before 'A'
// before 'b'. The file of mode 0 is listed, as listing needs no read access to it.
TEST_F(ScriptDir, ListsFilesOnlyWhateverTheirAttributes) {
  Write("b.nomira.txt", "");
  Write("A.nomira.txt", "");
  Write(".hidden.nomira.txt", "");
  Write("locked.nomira.txt", "");
  ::chmod(Path("locked.nomira.txt").c_str(), 0);
  Write("notes.txt", "");
  Write("x.nomira.txt.bak", "");
  Write("X.NOMIRA.TXT", "");
  fs::create_directory(Path("c.nomira.txt"));
  // Links count as what they point to: d leads to a directory and is left out, e leads to a file
  // and is listed.
  fs::create_directory_symlink(Path("c.nomira.txt"), Path("d.nomira.txt"));
  fs::create_symlink(Path("b.nomira.txt"), Path("e.nomira.txt"));
  EXPECT_EQ(ListScripts(Dir), (std::vector<std::string>{".hidden", "A", "b", "e", "locked"}));
}

TEST(ScriptList, MissingDirectoryListsNothing) {
  EXPECT_TRUE(ListScripts("/nonexistent/nomira").empty());
}

struct TSplitCase {
  std::string Bytes;
  std::vector<std::string> Lines;
};

// A break ends a line and opens none, so "a\n" is one line, while a last line without a break
// still counts. Cases with a null character pass their length, because building a string from the
// bare literal would stop at the null.
TEST(ScriptText, LineBreaksAndNull) {
  const TSplitCase Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\rb\r", {"a", "", "b"}},
      {"  x := 1 \t\n", {"  x := 1 \t"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {std::string("\0a\n", 3), {}},
  };
  for (const auto& C : Cases) {
    // The old entry must vanish even for empty text: the splitter replaces the contents rather
    // than appending.
    std::vector<std::string> Lines{"stale"};
    SplitScriptText(C.Bytes, Lines);
    EXPECT_EQ(Lines, C.Lines) << ::testing::PrintToString(C.Bytes);
  }
}

// What the reader tells beside the lines: a byte-order mark skipped (only at the very
// start), the line a null character stands in.
TEST(ScriptText, ByteOrderMarkAndNullAreNoted) {
  const struct {
    std::string Bytes;
    std::vector<std::string> Lines;
    bool Mark;
    bool Null;
    size_t NullLine;
  } Cases[] = {
      {"\xEF\xBB\xBFprint 1\r\n", {"print 1"}, true, false, 0},
      {"\xEF\xBB\xBF", {}, true, false, 0},
      {"\xEF\xBBprint 1", {"\xEF\xBBprint 1"}, false, false, 0},
      {"x\n\xEF\xBB\xBFprint 1", {"x", "\xEF\xBB\xBFprint 1"}, false, false, 0},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}, false, true, 1},
      {std::string("a\r\n\0", 4), {"a"}, false, true, 1},
      {std::string("a\r\0", 3), {"a"}, false, true, 1},
      {std::string("\0a\n", 3), {}, false, true, 0},
      {std::string("\xEF\xBB\xBF\r\n\r\0", 8), {"", ""}, true, true, 2},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Lines;
    TScriptTextNotes Notes;
    SplitScriptText(C.Bytes, Lines, &Notes);
    const std::string Name = ::testing::PrintToString(C.Bytes);
    EXPECT_EQ(Lines, C.Lines) << Name;
    EXPECT_EQ(Notes.ByteOrderMark, C.Mark) << Name;
    EXPECT_EQ(Notes.NullEnded, C.Null) << Name;
    EXPECT_EQ(Notes.NullLine, C.NullLine) << Name;
  }
}

TEST_F(ScriptDir, ReadsFileAsLines) {
  static constexpr char Bytes[] = "print 1\r\nprint 2\rprint 3\n\0junk";
  // The explicit size keeps the null inside the text and drops only the literal's own terminator.
  Write("s.nomira.txt", std::string_view(Bytes, sizeof Bytes - 1));
  std::vector<std::string> Lines;
  ASSERT_TRUE(ReadScriptLines(Path("s.nomira.txt"), Lines));
  EXPECT_EQ(Lines, (std::vector<std::string>{"print 1", "print 2", "print 3"}));
}

// Text of N lines of growing lengths (short ones kept in place, long ones allocated)
// with every kind of break.
std::string ManyLines(int N, std::vector<std::string>& Want) {
  static const char* const Breaks[] = {"\n", "\r\n", "\r"};
  std::string Text;
  for (int I = 0; I < N; ++I) {
    Want.push_back("x:=" + std::string(static_cast<size_t>(I % 40), '1') + "+" + std::to_string(I));
    Text += Want.back() + Breaks[I % 3];
  }
  return Text;
}

// A file is read at the size it states; one whose size says nothing (a pipe) or is
// larger than any one read must come out whole all the same.
TEST_F(ScriptDir, ReadsLongFilesAndPipesWhole) {
  std::vector<std::string> Want;
  const std::string Text = ManyLines(40000, Want);  // over a megabyte
  // The text comes to about 1.18 million bytes against 1,048,576; shorter or fewer lines could
  // drop it below the size this test is about.
  ASSERT_GT(Text.size(), 1u << 20);
  Write("long.nomira.txt", Text + "tail");
  Want.push_back("tail");
  std::vector<std::string> Lines;
  ASSERT_TRUE(ReadScriptLines(Path("long.nomira.txt"), Lines));
  EXPECT_EQ(Lines, Want);

  const std::string Fifo = Path("pipe.nomira.txt");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, and the text is far larger than a
  // pipe's buffer, so the writer needs its own thread.
  std::thread Writer([&] { std::ofstream(Fifo, std::ios::binary) << Text << "tail"; });
  Lines.clear();
  const bool Read = ReadScriptLines(Fifo, Lines);
  // Join before asserting: a failed ASSERT returns from the test, and destroying a thread that is
  // still joinable ends the whole process.
  Writer.join();
  ASSERT_TRUE(Read);
  EXPECT_EQ(Lines, Want);
}

TEST_F(ScriptDir, UnreadableFilesFailWithReason) {
  fs::create_directory(Path("dir.nomira.txt"));
  const struct {
    const char* File;
    std::errc Reason;
  } Cases[] = {{"missing.nomira.txt", std::errc::no_such_file_or_directory},
               {"dir.nomira.txt", std::errc::is_a_directory}};
  for (const auto& C : Cases) {
    // A failed read must also empty the vector, so no caller goes on with lines of an earlier
    // file.
    std::vector<std::string> Lines{"stale"};
    std::error_code Error;
    EXPECT_FALSE(ReadScriptLines(Path(C.File), Lines, Error)) << C.File;
    EXPECT_EQ(Error, C.Reason) << C.File;
    EXPECT_TRUE(Lines.empty());
  }
}

TEST_F(ScriptDir, CreatesEmptyFileOnceUnderTheExactName) {
  EXPECT_TRUE(CreateScriptFile("demo", Dir));
  EXPECT_EQ(fs::file_size(Path("demo.nomira.txt")), 0u);
  // Gives the file 8 bytes, so that a second create which truncated it would show as size 0.
  Write("demo.nomira.txt", "print 1\n");
  EXPECT_FALSE(CreateScriptFile("demo", Dir));
  EXPECT_EQ(fs::file_size(Path("demo.nomira.txt")), 8u);

  // Creating does not trim: the blanks become part of the file name. Trimming is left to
  // TrimScriptName.
  EXPECT_TRUE(CreateScriptFile(" My Script ", Dir));
  EXPECT_TRUE(fs::exists(Path(" My Script .nomira.txt")));
  EXPECT_EQ(ListScripts(Dir), (std::vector<std::string>{" My Script ", "demo"}));
}

// An existing file only yields false, but a directory of that name, or a parent that does not
// exist, throws.
TEST_F(ScriptDir, CreateFailureThrows) {
  fs::create_directory(Path("taken.nomira.txt"));
  EXPECT_THROW(CreateScriptFile("taken", Dir), std::system_error);
  EXPECT_THROW(CreateScriptFile("x", Dir + "/no/such/dir"), std::system_error);
  EXPECT_THROW(CreateScriptFile("sub/x", Dir), std::system_error);
}

// A typed name: blanks at its ends go, the suffix typed with it is not doubled; a name of
// blanks alone, one that would leave the script folder, or one that names a folder, is
// refused before anything is created.
TEST(ScriptName, TrimmedAndChecked) {
  // The cases fix the order of steps: trim, cut one suffix, trim again, then judge. " test
  // .nomira.txt " becomes "test .nomira.txt", "test " and "test". Judging comes last because
  // "..nomira.txt" turns into "." only after the cut. A null character counts as a separator.
  const struct {
    std::string Typed;
    std::string Name;
    TScriptNameFault Fault;
  } Cases[] = {
      {"demo", "demo", TScriptNameFault::None},
      {"test.nomira.txt", "test", TScriptNameFault::None},
      {"test.nomira.txt.nomira.txt", "test.nomira.txt", TScriptNameFault::None},
      {" a b .txt", "a b .txt", TScriptNameFault::None},
      {"\t demo  ", "demo", TScriptNameFault::None},
      {" test .nomira.txt ", "test", TScriptNameFault::None},
      {" ", "", TScriptNameFault::Empty},
      {" \t\n", "", TScriptNameFault::Empty},
      {"  .nomira.txt", "", TScriptNameFault::Empty},
      {"..x", "..x", TScriptNameFault::None},
      {"test.NOMIRA.TXT", "test.NOMIRA.TXT", TScriptNameFault::None},
      {".nomira.txt", "", TScriptNameFault::Empty},
      {"../escape", "../escape", TScriptNameFault::Separator},
      {"sub/x", "sub/x", TScriptNameFault::Separator},
      {"/tmp/x.nomira.txt", "/tmp/x", TScriptNameFault::Separator},
      {std::string("a\0b", 3), std::string("a\0b", 3), TScriptNameFault::Separator},
      {".", ".", TScriptNameFault::DotName},
      {"..", "..", TScriptNameFault::DotName},
      {"..nomira.txt", ".", TScriptNameFault::DotName},
  };
  for (const auto& C : Cases) {
    std::string Name = C.Typed;
    // The name is changed in place even when a fault is returned, as "/tmp/x" shows.
    EXPECT_EQ(TrimScriptName(Name), C.Fault) << C.Typed;
    EXPECT_EQ(Name, C.Name) << C.Typed;
  }
}

TEST_F(ScriptDir, ExecuteLogsCompilesAndStarts) {
  Write("calc.nomira.txt", "a:=6\nprint a*7\n");
  EXPECT_TRUE(Console.ExecuteScript(Path("calc.nomira.txt"), "calc"));
  ASSERT_TRUE(Console.RunToIdleOrInput(100));
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("compiling and executing script calc"),
                                          Green("42"), Maroon("6")}));
}

TEST_F(ScriptDir, ExecuteOfMissingFileIsSilent) {
  Type("a:=");  // leaves a failed program in Prog
  // Taken after the failed line, so the comparison below shows that a missing file leaves the held
  // program alone.
  const size_t Held = Console.Prog.Commands.size();
  // Empties the log of what the typed line wrote; otherwise the check for silence would see it.
  Take();
  EXPECT_FALSE(Console.ExecuteScript(Path("gone.nomira.txt"), "gone"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Console.Prog.Commands.size(), Held);
  EXPECT_EQ(Console.PC, -1);
}

TEST_F(ScriptDir, ExecuteWithCompileErrorDoesNotStart) {
  Write("bad.nomira.txt", "a:=1\nendif\nprint 2\n");
  // True although nothing starts: the result tells that the file was read, not that it compiled.
  // The line number in the message counts from 1.
  EXPECT_TRUE(Console.ExecuteScript(Path("bad.nomira.txt"), "bad"));
  EXPECT_EQ(Console.PC, -1);
  EXPECT_EQ(Take(), (std::vector<TLogged>{Maroon("compiling and executing script bad"),
                                          Maroon("compile error in line 2: ENDIF without IF")}));
}

TEST_F(ScriptDir, OverflowInScriptReportedAndNothingStarts) {
  Type("a:=");
  const size_t Held = Console.Prog.Commands.size();
  Take();
  Write("big.nomira.txt", "a:=1\nb:=1e400\n");
  EXPECT_TRUE(Console.ExecuteScript(Path("big.nomira.txt"), "big"));
  // 1e400 exceeds the largest double, about 1.8e308. This reaches the host as an error instead of
  // the log, leaves CompileFailed unset and keeps the program held before, unlike an ordinary
  // compile error, which is logged with its line.
  EXPECT_EQ(Host.Errors, std::vector<std::string>{"Floating point overflow"});
  EXPECT_EQ(Take(), std::vector<TLogged>{Maroon("compiling and executing script big")});
  EXPECT_EQ(Console.PC, -1);
  EXPECT_FALSE(CompileFailed);
  EXPECT_EQ(Console.Prog.Commands.size(), Held);
}

}  // namespace
