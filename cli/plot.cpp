/*
 * Turns an expression into an SVG file, a table of samples or a braille drawing. RunPlot is the
 * driver: it checks the range, then the function, then picks the form, a given file coming before
 * the terminal. PlotGraph supplies the samples, and the code here only draws them. Both drawings
 * share TMapping, Clip and ForEachPiece, which turn samples into coordinates with y growing
 * downwards, cut at the edges. Results leave through TOutput or WriteWhole, and problems come back
 * as an exit status.
 */
#include "cli/plot.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/Diagnosis.h"
#include "console/Format.h"
#include "engine/fparse.h"

// Splits at the first colon, so "0:2*3" gives 0 and 6. The right side is evaluated only when the
// left one succeeded, and a false result may leave XMin or XMax already changed, so callers must
// not use them then.
bool ParsePlotRange(std::string_view Text, double& XMin, double& XMax) {
  const size_t Colon = Text.find(':');
  if (Colon == std::string_view::npos) return false;
  // Lives until the return, so it covers the evaluation of both sides.
  const TEngineStateGuard Guard;
  auto Value = [](std::string_view Side, double& Out) {
    try {
      const TExprTree Tree(ParseExpression(Side));
      // A bound that calls a random function is refused, as it has no fixed value.
      if (!Tree || CallsRandom(Tree.get())) return false;
      Out = EvaluateExpression(Tree.get());
      return !MathFailed && std::isfinite(Out);
    } catch (const EOverflow&) {
      return false;
    }
  };
  return Value(Text.substr(0, Colon), XMin) && Value(Text.substr(Colon + 1), XMax) && XMin < XMax;
}

// ---------------------------------------------------------------------------------------
// Braille

namespace {

// Dot (Col, Row) of a cell, 0..1 and 0..3, as a bit of U+2800's offset.
constexpr unsigned char DotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Encodes Code as UTF-8 in one to three bytes, enough for code points up to 0xFFFF. The empty
// braille cell 0x2800 becomes E2 A0 80.
void AppendCodePoint(std::string& Out, unsigned Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

// The segment from (X0,Y0) to (X1,Y1) clipped to 0..W by 0..H (Liang-Barsky); false when
// nothing of it is inside.
bool Clip(double& X0, double& Y0, double& X1, double& Y1, double W, double H) {
  // T0 and T1 bound the visible part as fractions of the segment. A negative P means the segment
  // enters across that edge and can raise T0; a positive one means it leaves and can lower T1.
  // From (-10,5) to (10,5) in a 20 by 10 area, the left edge gives -10 / -20 = 0.5, so the piece
  // kept runs from (0,5) to (10,5).
  double T0 = 0, T1 = 1;
  const double DX = X1 - X0, DY = Y1 - Y0;
  const double P[4] = {-DX, DX, -DY, DY};
  const double Q[4] = {X0, W - X0, Y0, H - Y0};
  for (int I = 0; I < 4; ++I) {
    // The segment is parallel to this edge: it is either wholly outside or not limited by it, and
    // dividing by P would be a division by zero.
    if (P[I] == 0) {
      if (Q[I] < 0) return false;
      continue;
    }
    const double R = Q[I] / P[I];
    if (P[I] < 0)
      T0 = std::max(T0, R);
    else
      T1 = std::min(T1, R);
  }
  if (T0 > T1) return false;
  // The new start waits in NX0 and NY0 because the end is still computed from the old X0 and Y0.
  const double NX0 = X0 + T0 * DX, NY0 = Y0 + T0 * DY;
  X1 = X0 + T1 * DX;
  Y1 = Y0 + T1 * DY;
  X0 = NX0;
  Y0 = NY0;
  return true;
}

// Where a curve lies in a drawing W by H (y down), as doubles that a pole cannot overflow.
struct TMapping {
  double XMin, XScale, YMax, YScale;
  double X(double V) const { return (V - XMin) * XScale; }
  // YMax maps to 0 and YMin to H. With y from -1 to 1 and H 40 the scale is 20, so 1 lands at 0
  // and -1 at 40. The clamp keeps huge values finite for the arithmetic in Clip.
  double Y(double V) const { return std::clamp((YMax - V) * YScale, -1e9, 1e9); }
};

// Both ranges must have a width above zero, or the scales divide by zero.
TMapping MappingFor(const TGraph& G, double W, double H) {
  return {G.XMin, W / (G.XMax - G.XMin), G.YMax, H / (G.YMax - G.YMin)};
}

// Calls Segment(X0, Y0, X1, Y1) for each piece of the curve inside W by H, and Point for a
// lone sample that joins neither neighbour.
template <typename TSegment, typename TPoint>
void ForEachPiece(const TGraph& G, double W, double H, TSegment Segment, TPoint Point) {
  const TMapping M = MappingFor(G, W, H);
  const auto& Ps = G.Points;
  for (size_t I = 0; I < Ps.size(); ++I) {
    if (Ps[I].Fails) continue;
    // Joined links a sample to the one before it, so the first sample must not have it set, or
    // Ps[I - 1] would be out of range. A sample that only its successor joins is not reported
    // here: the successor's segment starts at it.
    if (Ps[I].Joined) {
      double X0 = M.X(Ps[I - 1].X), Y0 = M.Y(Ps[I - 1].Y), X1 = M.X(Ps[I].X), Y1 = M.Y(Ps[I].Y);
      if (Clip(X0, Y0, X1, Y1, W, H)) Segment(X0, Y0, X1, Y1);
    } else if (I + 1 >= Ps.size() || !Ps[I + 1].Joined) {
      const double X = M.X(Ps[I].X), Y = M.Y(Ps[I].Y);
      if (X >= 0 && X <= W && Y >= 0 && Y <= H) Point(X, Y);
    }
  }
}

std::string YLabel(const TGraph& G, double V) {
  return ShownNumber(V, G.YMin, G.YMax);
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx): "×" is C3
// 97 and counts once.
int Columns(std::string_view Utf8) {
  int N = 0;
  for (char C : Utf8) N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  return N;
}

// The longer label in bytes plus one; "10" and "-10" give 4. BrailleGraph pads its labels by the
// same byte count, so its unsigned subtraction cannot wrap.
int Gutter(const TGraph& G) {
  return static_cast<int>(std::max(YLabel(G, G.YMax).size(), YLabel(G, G.YMin).size())) + 1;
}

}  // namespace

int BrailleDots(const TGraph& Graph, int Width) {
  // One column goes to the axis character, and each cell is two dots wide: width 80 with a gutter
  // of 4 leaves 75 cells, or 150 dots. At least 4 cells remain, so a very narrow Width is
  // exceeded.
  return std::max(Width - Gutter(Graph) - 1, 4) * 2;
}

std::string BrailleGraph(const TGraph& G, int Width, int Height) {
  const int GutterWidth = Gutter(G);
  const int Cells = BrailleDots(G, Width) / 2;
  // Two rows at least, so that the top and bottom labels have a row each.
  Height = std::max(Height, 2);
  const int DW = Cells * 2, DH = Height * 4;
  std::vector<unsigned char> Grid(static_cast<size_t>(Cells) * static_cast<size_t>(Height), 0);
  // Dots are ORed into their cell's byte, so axes and curve can share a cell. Column 3, row 5
  // falls into cell column 1, row 1, as bit DotBit[1][1], 0x10. Dots outside the grid are dropped.
  auto Set = [&](long Col, long Row) {
    if (Col < 0 || Row < 0 || Col >= DW || Row >= DH) return;
    Grid[static_cast<size_t>(Row / 4) * static_cast<size_t>(Cells) +
         static_cast<size_t>(Col / 2)] |= DotBit[Row % 4][Col % 2];
  };
  // Dots are centred on their cell of the W by H plane.
  auto Dot = [&](double X, double Y) {
    // Clip lets a coordinate equal the full width or height, which is one past the last dot. With
    // DW 150, 150 is lowered to 149.5 and lands in dot 149.
    Set(std::lround(std::floor(std::min(X, DW - 0.5))),
        std::lround(std::floor(std::min(Y, DH - 0.5))));
  };
  // The axes through 0, every fourth dot, so that they read as axes beside the curve.
  const TMapping M = MappingFor(G, DW, DH);
  if (G.YMin < 0 && G.YMax > 0)
    for (int C = 0; C < DW; C += 4) Dot(C + 0.5, M.Y(0));
  if (G.XMin < 0 && G.XMax > 0)
    for (int R = 0; R < DH; R += 4) Dot(M.X(0), R + 0.5);
  ForEachPiece(
      G, DW, DH,
      [&](double X0, double Y0, double X1, double Y1) {
        // One step more than the longer side in dots, so neighbouring points lie less than a dot
        // apart and the line has no gaps. It also keeps Steps above zero for the division below. A
        // piece 10 across and 3 down takes 11 steps.
        const int Steps =
            static_cast<int>(std::ceil(std::max(std::abs(X1 - X0), std::abs(Y1 - Y0)))) + 1;
        for (int S = 0; S <= Steps; ++S) {
          const double T = static_cast<double>(S) / Steps;
          Dot(X0 + (X1 - X0) * T, Y0 + (Y1 - Y0) * T);
        }
      },
      Dot);

  // Columns of cells where the line fails somewhere.
  std::vector<bool> Fails(static_cast<size_t>(Cells), false);
  for (const TGraphStretch& S : G.Failing) {
    // Halving turns dots into cells, so dot 7 is in cell 3. The loop limits cut off what lies
    // beyond the drawing.
    const long From = std::lround(std::floor(M.X(S.From) / 2)),
               To = std::lround(std::floor(M.X(S.To) / 2));
    for (long C = std::max(From, 0L); C <= std::min(To, static_cast<long>(Cells) - 1); ++C)
      Fails[static_cast<size_t>(C)] = true;
  }

  std::string Out;
  const std::string Top = YLabel(G, G.YMax), Bottom = YLabel(G, G.YMin);
  for (int R = 0; R < Height; ++R) {
    // The conditional yields a temporary string, which the reference keeps alive until the end of
    // the iteration.
    const std::string& Label = R == 0 ? Top : R == Height - 1 ? Bottom : std::string();
    Out.append(static_cast<size_t>(GutterWidth - 1) - Label.size(), ' ');
    Out += Label;
    Out += R == 0 || R == Height - 1 ? " \u2524" : " \u2502";  // ┤ beside a label, │ else
    for (int C = 0; C < Cells; ++C)
      AppendCodePoint(
          Out,
          0x2800u +
              Grid[static_cast<size_t>(R) * static_cast<size_t>(Cells) + static_cast<size_t>(C)]);
    Out += '\n';
  }
  Out.append(static_cast<size_t>(GutterWidth), ' ');
  Out += "\u2514";  // └
  for (int C = 0; C < Cells; ++C) Out += Fails[static_cast<size_t>(C)] ? "\u00d7" : "\u2500";
  Out += '\n';
  const std::string Left = ShownNumber(G.XMin, G.XMin, G.XMax),
                    Right = ShownNumber(G.XMax, G.XMin, G.XMax);
  std::string Axis(static_cast<size_t>(GutterWidth) + 1, ' ');
  Axis += Left;
  // The gap that puts the end of the right label under the last cell: 75 cells with "-10" and "10"
  // leave 70 blanks. Labels too long for the row still get one blank between them, and the line
  // grows longer.
  const int Room = Cells - Columns(Left) - Columns(Right);
  Axis.append(static_cast<size_t>(std::max(Room, 1)), ' ');
  Axis += Right;
  Out += Axis + '\n';
  if (std::any_of(Fails.begin(), Fails.end(), [](bool F) { return F; })) {
    Out.append(static_cast<size_t>(GutterWidth) + 1, ' ');
    Out += "\u00d7 fails\n";
  }
  return Out;
}

// ---------------------------------------------------------------------------------------
// SVG

namespace {

// Makes text fit for both element content and quoted attributes. It works byte by byte, so a
// non-ASCII character becomes one "?" for each of its UTF-8 bytes.
std::string Escaped(std::string_view Text) {
  std::string Out;
  for (char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if (C == '&') {
      Out += "&amp;";
    } else if (C == '<') {
      Out += "&lt;";
    } else if (C == '>') {
      Out += "&gt;";
    } else if (C == '"') {
      Out += "&quot;";
    } else if (U < 0x20 || U >= 0x80) {
      Out += '?';  // the label is an expression: ASCII; anything else is no XML to keep
    } else {
      Out += C;
    }
  }
  return Out;
}

// Two decimals are enough for pixel coordinates. The clamp in TMapping::Y limits a height to 14
// characters, well inside Buf. snprintf takes the decimal sign from the C locale, and SVG needs it
// to be a point.
std::string Num(double V) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.2f", V);
  return Buf;
}

}  // namespace

std::string SvgGraph(const TGraph& G, std::string_view Label) {
  constexpr int Left = 70, Top = 20, W = 560, H = 300, Right = 20;
  const std::vector<std::string> Features = GraphFeatureLines(G);
  const int TotalW = Left + W + Right;
  // Room for a heading and one line per feature, 20 units each. With 3 features the height is 440:
  // the heading sits at 360, the features at 380, 400 and 420.
  const int TotalH = Top + H + 40 + 20 * static_cast<int>(Features.size() + 1);
  const std::string Description = GraphDescription(G, Label);
  const TMapping M = MappingFor(G, W, H);
  std::string Out;
  Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(TotalW) +
         "\" height=\"" + std::to_string(TotalH) + "\" viewBox=\"0 0 " + std::to_string(TotalW) +
         " " + std::to_string(TotalH) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  Out += "<title>" + Escaped(Description) + "</title>\n";
  Out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  Out += "<defs><clipPath id=\"plot\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(W) +
         "\" height=\"" + std::to_string(H) + "\"/></clipPath></defs>\n";
  // Inside this group the plot's corner is the origin, so coordinates from TMapping are used as
  // they are, and the y labels take negative x in the left margin.
  Out += "<g transform=\"translate(" + std::to_string(Left) + "," + std::to_string(Top) + ")\">\n";
  // Grid, ticks and labels.
  Out += "<g stroke=\"#d0d0d0\" stroke-width=\"1\">\n";
  for (double T : GraphTicks(G.XMin, G.XMax, 9))
    Out += "<line x1=\"" + Num(M.X(T)) + "\" y1=\"0\" x2=\"" + Num(M.X(T)) + "\" y2=\"" +
           std::to_string(H) + "\"/>\n";
  for (double T : GraphTicks(G.YMin, G.YMax, 7))
    Out += "<line x1=\"0\" y1=\"" + Num(M.Y(T)) + "\" x2=\"" + std::to_string(W) + "\" y2=\"" +
           Num(M.Y(T)) + "\"/>\n";
  Out += "</g>\n<g fill=\"#404040\">\n";
  // The tick counts must match those of the grid loops above, or labels and lines part.
  for (double T : GraphTicks(G.XMin, G.XMax, 9))
    Out += "<text x=\"" + Num(M.X(T)) + "\" y=\"" + std::to_string(H + 16) +
           "\" text-anchor=\"middle\">" + Escaped(TickLabel(T)) + "</text>\n";
  for (double T : GraphTicks(G.YMin, G.YMax, 7))
    Out += "<text x=\"-6\" y=\"" + Num(M.Y(T) + 4) + "\" text-anchor=\"end\">" +
           Escaped(TickLabel(T)) + "</text>\n";
  Out += "</g>\n";
  // Axes through 0 where they are in view, and the frame.
  Out += "<g stroke=\"#404040\" stroke-width=\"1\" fill=\"none\">\n";
  Out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) +
         "\"/>\n";
  if (G.YMin < 0 && G.YMax > 0)
    Out += "<line x1=\"0\" y1=\"" + Num(M.Y(0)) + "\" x2=\"" + std::to_string(W) + "\" y2=\"" +
           Num(M.Y(0)) + "\"/>\n";
  if (G.XMin < 0 && G.XMax > 0)
    Out += "<line x1=\"" + Num(M.X(0)) + "\" y1=\"0\" x2=\"" + Num(M.X(0)) + "\" y2=\"" +
           std::to_string(H) + "\"/>\n";
  Out += "</g>\n";
  // The curve: a new subpath wherever it breaks.
  std::string Path, Dots;
  // NAN compares false with everything, so the first piece always starts with "M". This is why the
  // test below negates "<" instead of using ">=".
  double LastX = NAN, LastY = NAN;
  ForEachPiece(
      G, W, H,
      [&](double X0, double Y0, double X1, double Y1) {
        // A piece that starts where the last one ended adds only an "L", which keeps the line
        // joins round. Pieces (0,0)-(1,2), (1,2)-(2,3) and (5,5)-(6,6) give two subpaths, the
        // first with two "L" commands.
        if (!(std::abs(X0 - LastX) < 1e-6 && std::abs(Y0 - LastY) < 1e-6)) {
          Path += 'M';
          Path += Num(X0);
          Path += ' ';
          Path += Num(Y0);
        }
        Path += 'L';
        Path += Num(X1);
        Path += ' ';
        Path += Num(Y1);
        LastX = X1;
        LastY = Y1;
      },
      [&](double X, double Y) {
        Dots += "<circle cx=\"" + Num(X) + "\" cy=\"" + Num(Y) + "\" r=\"1.5\"/>\n";
      });
  Out +=
      "<path clip-path=\"url(#plot)\" fill=\"none\" stroke=\"#0000c0\" stroke-width=\"2\" "
      "stroke-linejoin=\"round\" d=\"" +
      Path + "\"/>\n";
  if (!Dots.empty()) Out += "<g fill=\"#0000c0\">\n" + Dots + "</g>\n";
  // Where it fails: a red band under the plot, a mark for a single point.
  if (!G.Failing.empty()) {
    Out += "<g fill=\"#c00000\" stroke=\"#c00000\">\n";
    for (const TGraphStretch& S : G.Failing) {
      // A stretch may reach beyond the frame; only the part within it is marked.
      const double X0 = std::clamp(M.X(S.From), 0.0, double(W)),
                   X1 = std::clamp(M.X(S.To), 0.0, double(W));
      // Below one unit a band would hardly show, so a cross 8 units wide is drawn. A failure at 0
      // in -10 to 10 is at x 280, and its cross spans 276 to 284 across and 292 to 300 down.
      if (X1 - X0 >= 1)
        Out += "<rect x=\"" + Num(X0) + "\" y=\"" + std::to_string(H - 4) + "\" width=\"" +
               Num(X1 - X0) + "\" height=\"4\"/>\n";
      else
        Out += "<path fill=\"none\" stroke-width=\"1.5\" d=\"M" + Num(X0 - 4) + " " +
               std::to_string(H - 8) + "l8 8m0 -8l-8 8\"/>\n";
    }
    Out += "</g>\n";
  }
  Out += "</g>\n";
  // The description below the plot.
  int Y = Top + H + 40;
  Out += "<text x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(Y) +
         "\" font-weight=\"bold\">" + Escaped(std::string(Label)) + " from " +
         Escaped(ShownNumber(G.XMin, G.XMin, G.XMax)) + " to " +
         Escaped(ShownNumber(G.XMax, G.XMin, G.XMax)) + "</text>\n";
  for (const std::string& Line : Features) {
    Y += 20;
    Out += "<text x=\"" + std::to_string(Left) + "\" y=\"" + std::to_string(Y) + "\">" +
           Escaped(Line) + "</text>\n";
  }
  Out += "</svg>\n";
  return Out;
}

std::string SampleTable(const TGraph& G) {
  std::string Out;
  for (const TGraphPoint& P : G.Points) {
    Out += FormatNumber(P.X);
    Out += '\t';
    // The tab is already out, so a failing sample still has two fields, the second empty.
    if (!P.Fails) Out += FormatNumber(P.Y);
    Out += '\n';
  }
  return Out;
}

namespace {

// write may take only a part: if 60 of 100 bytes go out, the next call offers the other 40. A call
// broken off by a signal is repeated. A return of 0 sets no errno, so EIO is supplied for the
// caller's message.
bool WriteAll(int Fd, std::string_view Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t N = ::write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      if (N == 0) errno = EIO;
      return false;
    }
    Done += static_cast<size_t>(N);
  }
  return true;
}

}  // namespace

bool WriteWhole(const std::string& Given, std::string_view Text) {
  // A link is followed, so that the link stays and its file gets the text; a device or a
  // pipe (-o /dev/stdout) is written into: replacing it would take it from everyone.
  std::string Path = Given;
  struct stat Info {};
  if (::stat(Given.c_str(), &Info) == 0) {
    if (!S_ISREG(Info.st_mode)) {
      const int Fd = ::open(Given.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (Fd < 0) return false;
      const bool Ok = WriteAll(Fd, Text);
      // close may change errno, so the reason of a failed write is kept across it. A failing close
      // counts as the error only if the write had worked.
      const int Saved = errno;
      if (::close(Fd) != 0 && Ok) return false;
      errno = Saved;
      return Ok;
    }
    // realpath allocates the name, which is freed here. When it fails, Path stays as given.
    if (char* Real = ::realpath(Given.c_str(), nullptr)) {
      Path = Real;
      std::free(Real);
    }
  }
  // The temporary file is in the target's own directory because rename works only within one file
  // system. mkstemp replaces the X's in place, so Temp then holds the real name for rename and
  // unlink.
  std::string Temp = Path + ".XXXXXX";
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) return false;
  bool Ok = WriteAll(Fd, Text);
  // The file keeps the mode a new file gets (mkstemp makes it 0600).
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  // A umask of 022 gives mode 0644. The data is synced before the rename, so that after a crash
  // the name does not lead to a file whose contents never reached the disk.
  Ok = Ok && ::fchmod(Fd, 0666 & ~Mask) == 0 && ::fsync(Fd) == 0;
  const int Saved = errno;
  if (::close(Fd) != 0 && Ok) Ok = false;
  if (Ok && ::rename(Temp.c_str(), Path.c_str()) == 0) return true;
  const int Why = Ok ? errno : Saved;
  ::unlink(Temp.c_str());
  // Set after unlink, which may change errno; RunPlot prints it.
  errno = Why;
  return false;
}

// ---------------------------------------------------------------------------------------
// The option

namespace {

// Falls back to 80 by 24. COLUMNS counts only when the terminal tells no width, and text that is
// no number reads as 0 and becomes 20.
void TerminalSize(int& Width, int& Height) {
  Width = 80;
  Height = 24;
  winsize Size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) {
    Width = Size.ws_col;
    if (Size.ws_row > 0) Height = Size.ws_row;
  } else if (const char* Env = std::getenv("COLUMNS")) {
    Width = std::clamp(std::atoi(Env), 20, 1000);
  }
}

}  // namespace

int RunPlot(const TOptions& Options, TOutput& Output, bool Terminal) {
  double XMin = GraphXMin, XMax = GraphXMax;
  if (!Options.PlotRange.empty() && !ParsePlotRange(Options.PlotRange, XMin, XMax)) {
    Output.Error("invalid range '" + Options.PlotRange + "' (A:B, finite, A below B)");
    return ExitUsage;
  }
  const TGraphFunction Function(Options.PlotLine, Options.PlotVariable);
  if (!Function.Drawable()) {
    Output.Error("--plot: " + Function.Why());
    return ExitFailed;
  }
  if (!Options.PlotFile.empty()) {
    // The size equals W and H in SvgGraph and has to change with them.
    const TGraph G = PlotGraph(Function, XMin, XMax, 560, 300);
    if (!WriteWhole(Options.PlotFile, SvgGraph(G, Function.Label()))) {
      Output.Error("cannot write " + Options.PlotFile + ": " + std::strerror(errno));
      return ExitFailed;
    }
    return ExitOk;
  }
  if (!Terminal) {
    const TGraph G = PlotGraph(Function, XMin, XMax, 200, 200);
    const std::string Table = SampleTable(G);
    // Every row ends with a line break, so find always succeeds. The break is left out of the
    // piece because Result adds its own.
    size_t Start = 0;
    while (Start < Table.size()) {
      const size_t End = Table.find('\n', Start);
      Output.Result(std::string_view(Table).substr(Start, End - Start));
      Start = End + 1;
    }
    return ExitOk;
  }
  int Width = 80, Height = 24;
  TerminalSize(Width, Height);
  // About half the height, leaving room for the axis and the text below: 24 lines give 8 rows, 60
  // give the limit of 20, and 10 give the minimum of 6.
  const int Rows = std::clamp((Height - 8) / 2, 6, 20);
  // The gutter depends on the y labels, and those on the samples: sample once at the full
  // width for them, then at the width left beside them.
  TGraph G = PlotGraph(Function, XMin, XMax, Width * 2, Rows * 4);
  // At width 80 with a gutter of 4, the first pass used 160 dot columns and this one uses 150.
  G = PlotGraph(Function, XMin, XMax, BrailleDots(G, Width), Rows * 4);
  const std::string Drawing = BrailleGraph(G, Width, Rows);
  size_t Start = 0;
  while (Start < Drawing.size()) {
    const size_t End = Drawing.find('\n', Start);
    Output.Result(std::string_view(Drawing).substr(Start, End - Start));
    Start = End + 1;
  }
  // The running variable is named only when the expression has several.
  Output.Result(Function.Label() + " from " + ShownNumber(XMin, XMin, XMax) + " to " +
                ShownNumber(XMax, XMin, XMax) +
                (Function.Variables().size() > 1 ? std::string(" over ") + Function.Variable()
                                                 : std::string()));
  for (const std::string& Line : GraphFeatureLines(G)) Output.Result(Line);
  // Write errors on standard output are not seen here; the session checks for them when it
  // finishes.
  return ExitOk;
}
