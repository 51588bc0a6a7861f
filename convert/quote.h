// File names as messages show them: quoted the way the GNU tools quote them (coreutils'
// shell-escape style, as `ls --quoting-style=shell-escape` and the messages of rm and cp do),
// so that a name can neither talk to the terminal nor pass for a line of its own, and what is
// shown can be pasted back into a shell to name the same file.
//
//   photo.png        photo.png         (nothing that a shell or a terminal would take specially)
//   my photo.png     'my photo.png'
//   it's.png         "it's.png"
//   a$'\e'.png       'a'$'\033''.png'  (control characters as $'...' escapes)
//   \xff.png         ''$'\377''.png'   (bytes that are not UTF-8, in octal)
//   s\uD800.gif      's'$'\uD800''.gif' (an unpaired surrogate of a Windows name)
#pragma once

#include <string>
#include <string_view>

#include "platform/path.h"

namespace convert {

enum class Quoting {
  WhenNeeded,  // a plain name as it is ("NAME: message", as cat and wc show it)
  Always,      // always in quotes (a name inside a sentence, as rm and cp show it)
};

// The name's bytes, taken as UTF-8, quoted for a message. Printable characters stay as they
// are; control characters (C0, DEL, C1, U+2028, U+2029), noncharacters and bytes that are not
// UTF-8 become escapes. (GNU tools also escape code points their locale has no character for;
// those are shown here as they are, since they cannot move the cursor or end a line.)
std::string QuoteName(std::string_view name, Quoting quoting = Quoting::WhenNeeded);

// A name in UTF-16, as Windows keeps it, quoted as its UTF-8 is, but for an unpaired surrogate:
// no character, so shown as an escape of its own ('s'$'\uD800''.gif'), never as U+FFFD, which
// another name may hold.
std::string QuoteName(std::u16string_view name, Quoting quoting = Quoting::WhenNeeded);

// A path's name for a message: its bytes on POSIX systems; on Windows its UTF-16, quoted so.
std::string QuoteName(const platform::Path& path, Quoting quoting = Quoting::WhenNeeded);

}  // namespace convert
