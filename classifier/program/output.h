// Standard output and the process's signals, kept by hand so that an
// interrupt can flush what is pending with async-signal-safe calls only.
#pragma once

#include <string_view>

namespace classifier {

// Line-buffered on a terminal, block-buffered otherwise; ignores SIGPIPE and
// SIGXFSZ and installs the SIGINT handler (flush, then die by SIGINT). Call once.
void startStandardOutput();

// Appends whole text; on a terminal, writes it at once.
void writeStandardOutput(std::string_view text);

// Writes what is pending. Returns 0, or the errno of the first write that
// failed since the start (the rest of the text is then dropped).
int flushStandardOutput();

// Writes text to standard error unbuffered, ignoring errors.
void writeStandardError(std::string_view text);

}  // namespace classifier
