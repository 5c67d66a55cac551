// The command line as getopt users write it: combined short options, values attached or
// separate, "--" and "-" as arguments.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TArgsCase {
  const char* Name;
  std::vector<std::string> Args;  // after the program name
  // A status of 0 or more is the exit code of a run that ends right after the arguments are read,
  // such as help or a usage error.
  int Status;                     // -1: the program runs
  bool Quiet;
  std::vector<std::string> Expressions;
  bool HasScript;
  std::string Script;
  bool Check;
};

int Parse(const std::vector<std::string>& Args, TOptions& Options) {
  // Writable copies are needed because the parser takes char pointers, as main does. The pointers
  // are collected only after the insert, since a growing vector would move the strings, and
  // Storage must outlive the call.
  std::vector<std::string> Storage{"nomira-cli"};
  Storage.insert(Storage.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (std::string& A : Storage) Argv.push_back(A.data());
  // Closes the array as argv[argc] does in main; it is not counted in the size passed on.
  Argv.push_back(nullptr);
  return ParseArguments(static_cast<int>(Storage.size()), Argv.data(), Options);
}

class ArgsTest : public ::testing::TestWithParam<TArgsCase> {};

TEST_P(ArgsTest, Parses) {
  const TArgsCase& C = GetParam();
  TOptions Options;
  testing::internal::CaptureStdout();  // --help
  testing::internal::CaptureStderr();  // usage errors
  const int Status = Parse(C.Args, Options);
  // Both captures end before the first assertion, so a failed ASSERT_EQ cannot leave the output
  // redirected for the tests that follow.
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(Status, C.Status);
  // Options are compared only when the program would run, so the remaining fields of the ExitUsage
  // and ExitOk rows are fillers.
  if (Status >= 0) return;
  EXPECT_EQ(Options.Quiet, C.Quiet);
  EXPECT_EQ(Options.Expressions, C.Expressions);
  EXPECT_EQ(Options.HasScript, C.HasScript);
  EXPECT_EQ(Options.Script, C.Script);
  EXPECT_EQ(Options.Check, C.Check);
}

// In a cluster, "e" takes whatever follows as its value: "-eq" is the expression "q" and leaves
// Quiet false, while "-qe" at the end finds no value and is a usage error.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ArgsTest,
    ::testing::Values(
        TArgsCase{"QuietThenExpressionNext", {"-qe", "2^10"}, -1, true, {"2^10"}, false, "", false},
        TArgsCase{"QuietThenExpressionAttached", {"-qe2^10"}, -1, true, {"2^10"}, false, "", false},
        TArgsCase{"ExpressionTakesTheRestOfTheCluster", {"-eq"}, -1, false, {"q"}, false, "", false},
        TArgsCase{"ExpressionThatLooksLikeAnOption", {"-e", "-1"}, -1, false, {"-1"}, false, "", false},
        TArgsCase{"RepeatedQuiet", {"-qq", "x"}, -1, true, {}, true, "x", false},
        TArgsCase{"CheckOfStandardInput", {"--check", "-"}, -1, false, {}, true, "-", true},
        TArgsCase{"DashDashEndsOptions", {"--", "-q"}, -1, false, {}, true, "-q", false},
        TArgsCase{"LongExpressionWithValue", {"--expression=1+1", "-q"}, -1, true, {"1+1"}, false, "", false},
        TArgsCase{"ExpressionMissingInCluster", {"-qe"}, ExitUsage, false, {}, false, "", false},
        TArgsCase{"UnknownLetterInCluster", {"-qx"}, ExitUsage, false, {}, false, "", false},
        TArgsCase{"CheckWithoutScript", {"--check"}, ExitUsage, false, {}, false, "", false},
        TArgsCase{"HelpInCluster", {"-qh"}, ExitOk, false, {}, false, "", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
