// Tab completion of function names on the terminal: the console core's completer
// (Complete in console/Hints.h), in the shape the line editor asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names a user can call, from the function rows, sorted and unique.
const std::vector<std::string_view>& FunctionNames();

// Completes the name that ends Text (the line up to the cursor). Insert receives what
// to add at the cursor: the rest of the one matching name and "(", or the longest part
// all matches share. Matches receives every matching name. Returns false when no name
// is completed there.
bool CompleteName(std::string_view Text, std::string& Insert,
                  std::vector<std::string_view>& Matches);
