// Writes the files that are made from the function rows, at build time:
//   nomira_make_from_rows page en|de TEMPLATE OUT   the help page with its function table
//   nomira_make_from_rows dict IN OUT              a fuzz dictionary with every callable name
// A page's template holds an empty <dl class="functions"></dl> where the table goes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "console/HelpTables.h"
#include "console/Hints.h"
#include "engine/fparse.h"

namespace {

bool Read(const char* Path, std::string& Text) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return false;
  Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return true;
}

bool Write(const char* Path, const std::string& Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
  Out.close();
  return static_cast<bool>(Out);
}

int Fail(const std::string& Why) {
  std::fprintf(stderr, "nomira_make_from_rows: %s\n", Why.c_str());
  return 1;
}

}  // namespace

int main(int Argc, char** Argv) {
  const std::string_view What = Argc > 1 ? Argv[1] : "";
  std::string Text;
  if (What == "page" && Argc == 5) {
    if (!Read(Argv[3], Text)) return Fail(std::string("cannot read ") + Argv[3]);
    constexpr std::string_view Slot = "<dl class=\"functions\"></dl>";
    const size_t At = Text.find(Slot);
    if (At == std::string::npos) return Fail(std::string(Argv[3]) + " has no function table slot");
    Text.replace(At, Slot.size(), FunctionTableHtml(std::string_view(Argv[2]) == "de"));
  } else if (What == "dict" && Argc == 4) {
    if (!Read(Argv[2], Text)) return Fail(std::string("cannot read ") + Argv[2]);
    Text += "# Every callable function, from the rows.\n";
    for (const TFunctionHint& H : FunctionHints()) {
      Text += '"';
      Text += H.Name;
      Text += "(\"\n";
    }
  } else {
    return Fail("usage: page en|de TEMPLATE OUT, or dict IN OUT");
  }
  const char* Out = Argv[Argc - 1];
  if (!Write(Out, Text)) return Fail(std::string("cannot write ") + Out);
  return 0;
}
