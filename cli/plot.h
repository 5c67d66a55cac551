// nomira-cli --plot: the graph of a line as braille on a terminal, as an SVG file, or as
// samples for another program (console/Graph.h samples it and finds its features).
#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"
#include "cli/output.h"
#include "console/Graph.h"

// The x range "A:B", each side an expression evaluated with the variables as they are
// (nothing changes); false unless both are finite and A < B.
bool ParsePlotRange(std::string_view Text, double& XMin, double& XMax);

// The graph drawn with braille cells (2 by 4 dots each), Width characters wide in all and
// Height cells high: the y range labelled at the top and bottom rows, the x axis below
// with "×" under the columns where the line fails, the x range labelled under it. Every
// line ends with "\n"; Graph was sampled for (Width - gutter) * 2 by Height * 4 dots
// (BrailleDots says how many).
std::string BrailleGraph(const TGraph& Graph, int Width, int Height);
// The dot columns of the drawing area of a BrailleGraph Width wide for Graph's y labels.
int BrailleDots(const TGraph& Graph, int Width);

// The graph as a whole SVG document: axes, ticks and their labels, the curve as paths
// broken where it fails or jumps, the failing stretches marked on the x axis, and the
// description as its title and as text below.
std::string SvgGraph(const TGraph& Graph, std::string_view Label);

// One "x<TAB>f(x)" line per sample, f(x) empty where it fails.
std::string SampleTable(const TGraph& Graph);

// Writes Text to Path whole or not at all (a temporary file beside it, renamed over it);
// false with errno set when it could not.
bool WriteWhole(const std::string& Path, std::string_view Text);

// Runs --plot once the -e lines ran: returns the exit status. A line that does not
// compile is not handled here (the session enters it, as today).
int RunPlot(const TOptions& Options, TOutput& Output, bool Terminal);
