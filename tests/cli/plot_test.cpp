// nomira-cli --plot's drawings: the braille of a small case against its golden file, the
// samples table against the graph, the range option and the whole-or-nothing file write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/plot.h"
#include "console/Format.h"
#include "engine/fparse.h"

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// 1/x over -2..2 in 40 characters by 6 rows: both branches, no line across 0, the
// failing point marked under the axis. When the drawing changes on purpose, the test
// prints the new one to put into the golden file.
TEST(PlotBraille, SmallCaseMatchesItsGoldenFile) {
  const TGraphFunction F("1/x");
  const TGraph Probe = PlotGraph(F, -2, 2, 80, 24);
  const TGraph G = PlotGraph(F, -2, 2, BrailleDots(Probe, 40), 24);
  const std::string Drawing = BrailleGraph(G, 40, 6);
  EXPECT_EQ(Drawing, ReadFile(std::string(NOMIRA_GOLDEN) + "/plot-inverse.txt")) << Drawing;
}

TEST(PlotSamples, OneLinePerSampleEmptyWhereItFails) {
  const TGraph G = PlotGraph(TGraphFunction("sqrt(x)"), -1, 1, 4, 10);
  const std::string Table = SampleTable(G);
  size_t Lines = 0, Empty = 0;
  for (size_t Start = 0; Start < Table.size(); ++Lines) {
    const size_t End = Table.find('\n', Start);
    const std::string Line = Table.substr(Start, End - Start);
    const TGraphPoint& P = G.Points[Lines];
    EXPECT_EQ(Line, FormatNumber(P.X) + "\t" + (P.Fails ? "" : FormatNumber(P.Y)));
    Empty += P.Fails;
    Start = End + 1;
  }
  EXPECT_EQ(Lines, G.Points.size());
  EXPECT_GT(Empty, 0u);
  EXPECT_EQ(Table.substr(0, 4), "-1\t\n");
  EXPECT_EQ(Table.substr(Table.size() - 4), "1\t1\n");
}

TEST(PlotRange, SidesAreExpressionsAndChangeNothing) {
  Vars['a'] = 3;
  Vars[AnsVar] = 5;
  double A = 0, B = 0;
  EXPECT_TRUE(ParsePlotRange("-pi:2*a", A, B));
  EXPECT_DOUBLE_EQ(A, -3.141592653589793);
  EXPECT_EQ(B, 6);
  EXPECT_EQ(Vars[AnsVar], 5);
  for (const char* Bad : {"1", "5:1", "1:1", "0:1/0", "0:", "x:rnd(1)", "1e999:2"})
    EXPECT_FALSE(ParsePlotRange(Bad, A, B)) << Bad;
  Vars['a'] = 0;
  Vars[AnsVar] = 0;
}

TEST(PlotFile, WrittenWholeOrNotAtAll) {
  const std::string Dir = ::testing::TempDir() + "plot-file";
  ::mkdir(Dir.c_str(), 0755);
  const std::string Path = Dir + "/g.svg";
  ASSERT_TRUE(WriteWhole(Path, "new"));
  EXPECT_EQ(ReadFile(Path), "new");
  // A folder that does not exist: nothing written, the reason in errno.
  EXPECT_FALSE(WriteWhole(Dir + "/missing/g.svg", "x"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(ReadFile(Path), "new");
  // A link is followed: the file it names gets the text, the link stays.
  const std::string Link = Dir + "/link.svg";
  ASSERT_EQ(::symlink("g.svg", Link.c_str()), 0);
  ASSERT_TRUE(WriteWhole(Link, "newer"));
  EXPECT_EQ(ReadFile(Path), "newer");
  struct stat Info {};
  ASSERT_EQ(::lstat(Link.c_str(), &Info), 0);
  EXPECT_TRUE(S_ISLNK(Info.st_mode));
  // Something other than a file (a device, a pipe) is written into, never replaced.
  ASSERT_TRUE(WriteWhole("/dev/null", "x"));
  ASSERT_EQ(::stat("/dev/null", &Info), 0);
  EXPECT_TRUE(S_ISCHR(Info.st_mode));
  std::remove(Link.c_str());
  std::remove(Path.c_str());
  ::rmdir(Dir.c_str());
}

}  // namespace
