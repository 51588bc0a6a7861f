// vellumix-cli --inline: a stylesheet or a page written out with its local images and fonts
// inlined, every other byte copied as it is.
#pragma once

#include <optional>

#include "cli/options.h"
#include "platform/path.h"

namespace cli {

// Writes options.files[0] (a stylesheet or a page; "-" for standard input) with each reference
// to a file of a known type inside the root, no longer than --max-size, replaced by its data
// URI. A reference that names such a file but cannot be inlined (missing, unreadable, of no
// known type, outside the root) stays as written and gets a warning. The exit status: 0, or 1
// when a reference was warned of or the document could not be read or written.
int RunInline(const Options& options);

}  // namespace cli
