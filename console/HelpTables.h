// What the help pages are made from: the table of functions, read from the function
// rows, which the help pages must list as the rows say.
#pragma once

#include <string>

// The help pages' table of functions, from the rows: one <dt> with the form and one <dd>
// with the meaning (English, or German when German is set) per callable row, in the
// tables' order, inside <dl class="functions">…</dl>; what the rows enclose in «…» is
// code. The English page's table is plain ASCII (entities for the rest); the German one
// is Windows-1252, as its page is.
std::string FunctionTableHtml(bool German);
