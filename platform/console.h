// What the command-line tool needs of its process besides files: the environment, the system's
// interface language, and standard error (and, for a text, standard output) as the user's
// terminal shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Gives each of standard input, output and error that the process was started without a stand-in
// that reads or writes nothing, before anything else opens a file: a file opened later would take
// its place, and a message meant for standard error would land in it. The stand-in is open the
// other way round (standard input for writing, the others for reading), so using it fails as the
// closed one would have. Called first thing by each program's main. (Windows needs nothing:
// a stream the process has not is a null handle, which no file takes.)
void KeepStandardStreams();

// The environment variable's value (as UTF-8), or nothing when it is not set.
std::optional<std::string> Environment(const char* name);

// The locale to assume when the environment names none, in the environment's own spelling:
// Windows keeps the user's interface language apart from the environment ("zh_CN" when it is
// Chinese, "en" otherwise); on POSIX systems no setting at all means "C".
std::string SystemLocale();

// Writes UTF-8 text to standard error: as UTF-16 characters to a Windows console, whose code
// page could not show them otherwise, and as the bytes themselves everywhere else.
void WriteError(std::string_view text);

// Writes UTF-8 text to standard output when that is a Windows console, as UTF-16 characters
// for the same reason: true when the console took it all, false (with the system's reason in
// `error`) when it refused it. Nothing when standard output is no console, or on POSIX systems,
// where the caller writes the bytes themselves.
std::optional<bool> WriteConsoleOutput(std::string_view text, std::string& error);

}  // namespace platform
