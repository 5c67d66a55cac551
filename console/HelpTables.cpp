// The help pages' table of functions, from the function rows.
#include "console/HelpTables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/fparse.h"

namespace {

// Text for HTML: markup characters as entities, «…» as <code>…</code>. Beyond ASCII
// a character is an entity, or for a Windows-1252 page one of its bytes when it has one
// (the German page writes "schlägt" so). The rows are UTF-8.
std::string HtmlText(std::string_view S, bool Cp1252 = false) {
  std::string Out;
  for (size_t I = 0; I < S.size();) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x80) {
      if (C == '&')
        Out += "&amp;";
      else if (C == '<')
        Out += "&lt;";
      else if (C == '>')
        Out += "&gt;";
      else
        Out += static_cast<char>(C);
      ++I;
      continue;
    }
    // The lead byte gives the sequence length, and the shifted mask keeps only its payload bits.
    // For the bytes C3 A4, Length is 2, the mask is 1F and Code starts at 3; the loop then makes
    // it 3 * 64 + 24 hex = E4, the entity auml.
    const size_t Length = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : 2;
    uint32_t Code = C & (0x3F >> (Length - 1));
    // The check against S.size() keeps a sequence cut off at the end of the text from reading past
    // it.
    for (size_t K = 1; K < Length && I + K < S.size(); ++K)
      Code = (Code << 6) | (static_cast<unsigned char>(S[I + K]) & 0x3F);
    I += Length;
    // Tested before the Windows-1252 branch, because both quote marks lie in A0 to FF and would
    // otherwise come out as plain bytes.
    if (Code == 0xAB || Code == 0xBB) {
      Out += Code == 0xAB ? "<code>" : "</code>";
      continue;
    }
    // In this range the Windows-1252 byte equals the code point; anything above, such as 2264,
    // still becomes an entity.
    if (Cp1252 && Code >= 0xA0 && Code <= 0xFF) {
      Out += static_cast<char>(Code);
      continue;
    }
    struct TEntity {
      uint32_t Code;
      const char* Name;
    };
    static constexpr TEntity Named[] = {
        {0xE4, "auml"}, {0xF6, "ouml"},  {0xFC, "uuml"},   {0xC4, "Auml"}, {0xD6, "Ouml"},
        {0xDC, "Uuml"}, {0xDF, "szlig"}, {0xB1, "plusmn"}, {0x2264, "le"}, {0x2265, "ge"}};
    const TEntity* E = std::find_if(std::begin(Named), std::end(Named),
                                    [&](const TEntity& N) { return N.Code == Code; });
    Out += '&';
    if (E != std::end(Named)) {
      Out += E->Name;
    } else {
      Out += '#';
      Out += std::to_string(Code);
    }
    Out += ';';
  }
  return Out;
}

// «log(base,x)» as <code>log</code>(<i>base</i>,<i>x</i>).
std::string HtmlForm(std::string_view Form) {
  const size_t Open = Form.find('(');
  std::string Out = "<code>";
  Out += Form.substr(0, Open);
  Out += "</code>(";
  // Relies on Form ending with its closing parenthesis: for "log(base,x)", Open is 3 and the
  // length 11 - 3 - 2 = 6 leaves "base,x".
  std::string_view Args = Form.substr(Open + 1, Form.size() - Open - 2);
  // First lets the loop run once even without arguments, giving one empty italic element.
  for (bool First = true; !Args.empty() || First; First = false) {
    const size_t Comma = Args.find(',');
    if (!First) Out += ',';
    Out += "<i>";
    Out += HtmlText(Args.substr(0, Comma));
    Out += "</i>";
    Args = Comma == std::string_view::npos ? std::string_view() : Args.substr(Comma + 1);
  }
  return Out + ")";
}

template <typename TTable>
void AddTableRows(const TTable& Table, bool German, std::string& Out) {
  for (const auto& Row : Table)
    if (!Row.Form.empty()) {
      Out += "  <dt>";
      Out += HtmlForm(Row.Form);
      Out += "</dt><dd>";
      // The German text must be converted with the Windows-1252 flag set, to match its page's
      // encoding.
      Out += German ? HtmlText(Row.MeaningDe, true) : HtmlText(Row.Meaning);
      Out += ".</dd>\n";
    }
}

}  // namespace

std::string FunctionTableHtml(bool German) {
  std::string Out = "<dl class=\"functions\">\n";
  AddTableRows(Func1Table, German, Out);
  AddTableRows(Func2Table, German, Out);
  return Out + "</dl>";
}
