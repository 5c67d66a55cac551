// The history file: only a regular file of the user's, created only in the default
// folder (private), read boundedly, appended to by sessions at the same time.
#include "cli/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class HistoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/nomira-history-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    Dir = Template;
    OldMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(OldMask);
    std::system(("rm -rf '" + Dir + "'").c_str());
  }
  static std::string Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static void Write(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
  }
  static unsigned Mode(const std::string& Path) {
    struct stat Info;
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_mode & 07777 : 0xFFFF;
  }
  static bool Exists(const std::string& Path) { return ::access(Path.c_str(), F_OK) == 0; }

  std::string Dir;
  mode_t OldMask = 0;
  std::vector<std::string> Lines;
  std::string Warning;
};

TEST_F(HistoryFile, DefaultFolderAndFileAreCreatedPrivate) {
  const std::string Path = Dir + "/state/nomira/history";
  THistoryFile History;
  ASSERT_TRUE(History.Open(Path, Dir, Lines, Warning)) << Warning;
  EXPECT_EQ(Mode(Dir + "/state/nomira"), 0700u);
  EXPECT_EQ(Mode(Dir + "/state"), 0700u);
  EXPECT_EQ(Mode(Path), 0600u);
  EXPECT_TRUE(Lines.empty());
  ASSERT_TRUE(History.Append("x:=5", Warning));
  EXPECT_EQ(Read(Path), "x:=5\n");
}

// Only the folders below the given one are made: never the home folder itself.
TEST_F(HistoryFile, NothingAboveTheBaseIsCreated) {
  THistoryFile History;
  EXPECT_FALSE(
      History.Open(Dir + "/home/.local/state/nomira/history", Dir + "/home", Lines, Warning));
  EXPECT_FALSE(Exists(Dir + "/home"));
  EXPECT_EQ(Warning, "cannot create the history folder " + Dir +
                         "/home/.local/state/nomira: No such file or directory");
}

TEST_F(HistoryFile, AnExistingFolderKeepsItsMode) {
  ASSERT_EQ(::mkdir((Dir + "/nomira").c_str(), 0755), 0);
  THistoryFile History;
  ASSERT_TRUE(History.Open(Dir + "/nomira/history", Dir, Lines, Warning)) << Warning;
  EXPECT_EQ(Mode(Dir + "/nomira"), 0755u);
}

TEST_F(HistoryFile, ANamedFileIsNeverCreatedNorItsFolders) {
  THistoryFile History;
  EXPECT_FALSE(History.Open(Dir + "/missing", "", Lines, Warning));
  EXPECT_EQ(Warning,
            "cannot write the history file " + Dir + "/missing: No such file or directory");
  EXPECT_FALSE(Exists(Dir + "/missing"));
  THistoryFile Deep;
  EXPECT_FALSE(Deep.Open(Dir + "/no/such/dir/h", "", Lines, Warning));
  EXPECT_FALSE(Exists(Dir + "/no"));
}

TEST_F(HistoryFile, AnExistingNamedFileKeepsItsMode) {
  Write(Dir + "/h", "1+1\n");
  ASSERT_EQ(::chmod((Dir + "/h").c_str(), 0644), 0);
  THistoryFile History;
  ASSERT_TRUE(History.Open(Dir + "/h", "", Lines, Warning)) << Warning;
  ASSERT_TRUE(History.Append("2+2", Warning));
  EXPECT_EQ(Mode(Dir + "/h"), 0644u);
  EXPECT_EQ(Read(Dir + "/h"), "1+1\n2+2\n");
}

TEST_F(HistoryFile, TheWarningNamesTheFolderThatCouldNotBeMade) {
  Write(Dir + "/plain", "");
  THistoryFile History;
  EXPECT_FALSE(History.Open(Dir + "/plain/state/nomira/history", Dir, Lines, Warning));
  EXPECT_EQ(Warning,
            "cannot create the history folder " + Dir + "/plain/state/nomira: Not a directory");
}

// A path that is no regular file is no history: told, except for a null device, and
// never changed.
TEST_F(HistoryFile, APathThatIsNoRegularFileIsNoHistory) {
  ASSERT_EQ(::mkfifo((Dir + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((Dir + "/folder").c_str(), 0700), 0);
  const struct {
    std::string Path;
    bool Told;
  } Cases[] = {
      {Dir + "/fifo", true}, {Dir + "/folder", true}, {"/dev/full", true}, {"/dev/null", false}};
  for (const auto& C : Cases) {
    const unsigned Before = Mode(C.Path);
    for (const std::string& Below : {std::string(), std::string("/")}) {
      THistoryFile History;
      EXPECT_FALSE(History.Open(C.Path, Below, Lines, Warning)) << C.Path;
      EXPECT_EQ(Warning,
                C.Told ? "cannot write the history file " + C.Path + ": not a regular file" : "")
          << C.Path;
      EXPECT_TRUE(History.Append("1+1", Warning));  // nothing to write to
    }
    EXPECT_EQ(Mode(C.Path), Before) << C.Path;
  }
}

// The null device under another name (a private node, so that /dev/null itself is never
// at stake): silently no history, its mode unchanged.
TEST_F(HistoryFile, APrivateNullDeviceIsSilentlyNoHistory) {
  const std::string Node = Dir + "/null";
  if (::mknod(Node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
  ::chmod(Node.c_str(), 0666);
  THistoryFile History;
  EXPECT_FALSE(History.Open(Node, "", Lines, Warning));
  EXPECT_EQ(Warning, "");
  EXPECT_EQ(Mode(Node), 0666u);
}

TEST_F(HistoryFile, AnotherUsersFileIsNotWritten) {
  Write(Dir + "/theirs", "1+1\n");
  if (::geteuid() != 0 || ::chown((Dir + "/theirs").c_str(), 65534, 65534) != 0)
    GTEST_SKIP() << "giving a file away needs root";
  THistoryFile History;
  EXPECT_FALSE(History.Open(Dir + "/theirs", "", Lines, Warning));
  EXPECT_EQ(Warning,
            "cannot write the history file " + Dir + "/theirs: it belongs to another user");
  EXPECT_EQ(Read(Dir + "/theirs"), "1+1\n");
}

// The last 1000 lines are recalled; a file of more than twice as many is cut back to
// them, and a file of many megabytes is read only at its end.
TEST_F(HistoryFile, ReadingIsBounded) {
  std::string Text;
  for (int I = 1; I <= 2500; ++I) Text += "print " + std::to_string(I) + "\n";
  Write(Dir + "/h", Text);
  {
    THistoryFile History;
    ASSERT_TRUE(History.Open(Dir + "/h", "", Lines, Warning));
    ASSERT_EQ(Lines.size(), 1000u);
    EXPECT_EQ(Lines.front(), "print 1501");
    EXPECT_EQ(Lines.back(), "print 2500");
    ASSERT_TRUE(History.Append("print 2501", Warning));
  }
  const std::string Cut = Read(Dir + "/h");
  EXPECT_TRUE(Cut.starts_with("print 1501\n")) << Cut.substr(0, 40);
  EXPECT_TRUE(Cut.ends_with("print 2500\nprint 2501\n"));
  EXPECT_EQ(Mode(Dir + "/h"), 0644u);  // the cut keeps the file's mode

  Write(Dir + "/big", std::string(8u << 20, 'x') + "\nlast line\n");
  THistoryFile Big;
  ASSERT_TRUE(Big.Open(Dir + "/big", "", Lines, Warning));
  EXPECT_EQ(Lines, std::vector<std::string>{"last line"});
  EXPECT_EQ(Read(Dir + "/big"), "last line\n");
}

TEST_F(HistoryFile, TwoSessionsKeepEachOthersLines) {
  const std::string Path = Dir + "/nomira/history";
  THistoryFile A, B;
  ASSERT_TRUE(A.Open(Path, Dir, Lines, Warning));
  ASSERT_TRUE(B.Open(Path, Dir, Lines, Warning));
  ASSERT_TRUE(A.Append("1+1", Warning));
  ASSERT_TRUE(B.Append("2+2", Warning));
  ASSERT_TRUE(A.Append("3+3", Warning));
  THistoryFile C;
  ASSERT_TRUE(C.Open(Path, Dir, Lines, Warning));
  EXPECT_EQ(Lines, (std::vector<std::string>{"1+1", "2+2", "3+3"}));
}

// A session that started before another one cut the file back appends to the new file.
TEST_F(HistoryFile, ASessionFollowsTheFileAnotherOneCutBack) {
  const std::string Path = Dir + "/h";
  Write(Path, "");
  THistoryFile Early;
  ASSERT_TRUE(Early.Open(Path, "", Lines, Warning));
  std::string Text;
  for (int I = 0; I < 2001; ++I) Text += "1\n";
  ASSERT_TRUE(Early.Append("0", Warning));
  { std::ofstream(Path, std::ios::app) << Text; }
  THistoryFile Late;
  ASSERT_TRUE(Late.Open(Path, "", Lines, Warning));  // cuts to 1000 lines
  ASSERT_TRUE(Early.Append("early", Warning));
  THistoryFile Next;
  ASSERT_TRUE(Next.Open(Path, "", Lines, Warning));
  ASSERT_EQ(Lines.size(), 1000u);
  EXPECT_EQ(Lines.back(), "early");
}

// Files written by earlier versions (the editor library's own form) are read and
// rewritten plainly.
TEST_F(HistoryFile, TheEarlierFormIsReadAndRewritten) {
  Write(Dir + "/h", "_HiStOrY_V2_\nprint\\040\"a\\\\b\"\n2+2\n");
  THistoryFile History;
  ASSERT_TRUE(History.Open(Dir + "/h", "", Lines, Warning));
  EXPECT_EQ(Lines, (std::vector<std::string>{"print \"a\\b\"", "2+2"}));
  EXPECT_EQ(Read(Dir + "/h"), "print \"a\\b\"\n2+2\n");
}

TEST_F(HistoryFile, ALineWithABreakIsLeftOut) {
  Write(Dir + "/h", "");
  THistoryFile History;
  ASSERT_TRUE(History.Open(Dir + "/h", "", Lines, Warning));
  EXPECT_TRUE(History.Append("a\nb", Warning));
  EXPECT_TRUE(History.Append("c", Warning));
  EXPECT_EQ(Read(Dir + "/h"), "c\n");
}

}  // namespace
