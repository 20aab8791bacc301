// The program's console lines: the few texts that are printed for the operator rather than logged
// (start-up notes of the configuration workbook, the settings and the language). norva prints them on
// standard output; the test tools, whose standard output carries replies, move them to standard error.
#pragma once

#include <string_view>

namespace norva::handler::console {

enum class Stream { standard_output, standard_error };

// Chooses the stream of every later console line (standard output until called). Callable any time.
void set_console_stream(Stream stream);

// Writes `text` and a line break as one write to the chosen stream and flushes it. Never fails;
// callable from any thread; lines of different threads never mix.
void print_console_line(std::string_view text);

}  // namespace norva::handler::console
