// Engine-private: the function library's start-up and shutdown.
#pragma once

// Fills Func1Table and Func2Table from their constant rows, in order.
void FillFunctionTables();
// Releases both tables.
void ReleaseFunctionTables();
