// Golden compiler dumps: each file in golden/ holds a script, the expected program dump
// and the expected compile log. Run with NOMIRA_UPDATE_GOLDEN=1 to rewrite the expected
// parts from the current compiler (then review the diff).
#include "compiler/Core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = NOMIRA_GOLDEN_DIR;

// Script stays split into lines because CompileScript takes it that way. Dump and Log are single
// strings whose lines end with a newline, ready to be compared as a whole.
struct TGolden {
  std::vector<std::string> Script;
  std::string Dump;
  std::string Log;
};

// Sections start with "=== script", "=== dump" and "=== log".
TGolden ReadGolden(const fs::path& File) {
  // Binary mode keeps the bytes as stored. A header line ending in a carriage return would
  // therefore give a section name that matches none of the three, and the lines below it would be
  // dropped.
  std::ifstream In(File, std::ios::binary);
  TGolden G;
  std::string Line, Section;
  while (std::getline(In, Line)) {
    if (Line.rfind("=== ", 0) == 0) {
      Section = Line.substr(4);
      continue;
    }
    if (Section == "script")
      G.Script.push_back(Line);
    else if (Section == "dump")
      G.Dump += Line + "\n";
    else if (Section == "log")
      G.Log += Line + "\n";
  }
  return G;
}

void WriteGolden(const fs::path& File, const TGolden& G) {
  std::ofstream Out(File, std::ios::binary);
  Out << "=== script\n";
  for (const std::string& Line : G.Script) Out << Line << "\n";
  // Neither part gets an added newline, so a non-empty Dump must end in one, or its last line
  // would run into the "=== log" header.
  Out << "=== dump\n" << G.Dump << "=== log\n" << G.Log;
}

std::vector<fs::path> GoldenFiles() {
  std::vector<fs::path> Files;
  for (const auto& Entry : fs::directory_iterator(GoldenDir))
    if (Entry.path().extension() == ".txt") Files.push_back(Entry.path());
  // directory_iterator promises no order, so sorting keeps the sequence of files stable between
  // runs.
  std::sort(Files.begin(), Files.end());
  return Files;
}

TEST(GoldenDumps, MatchTheCompiledPrograms) {
  const std::vector<fs::path> Files = GoldenFiles();
  ASSERT_FALSE(Files.empty()) << GoldenDir;
  const bool Update = std::getenv("NOMIRA_UPDATE_GOLDEN") != nullptr;

  std::string Log;
  SetCompileLogSink([&Log](TLogColor Color, std::string_view Text) {
    EXPECT_EQ(Color, clMaroon);
    Log += std::string(Text) + "\n";
  });
  for (const fs::path& File : Files) {
    SCOPED_TRACE(File.filename().string());
    TGolden Expected = ReadGolden(File);
    Log.clear();
    TProgram Program;
    CompileScript(Expected.Script, Program);
    const std::string Dump = DumpProgram(Program);
    // Checked in update mode too: a script that logs must fail, and a silent one must not.
    EXPECT_EQ(CompileFailed, !Log.empty());
    if (Update) {
      WriteGolden(File, {Expected.Script, Dump, Log});
      continue;
    }
    EXPECT_EQ(Dump, Expected.Dump);
    EXPECT_EQ(Log, Expected.Log);
  }
  // The sink refers to the local Log, so it must be detached before the function returns.
  SetCompileLogSink(nullptr);
}

}  // namespace
