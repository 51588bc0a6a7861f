// What a URL written in a stylesheet or a page names, for inlining: a file of the site (a path
// relative to the document, or one from the site's root), or something else, which stays as it
// is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace content {

struct LocalUrl {
  // The path's bytes with its %XX escapes decoded; '/' separates its parts.
  std::string path;
  bool from_root = false;  // it began with "/": under the site's root, not the document's folder
  std::string fragment;    // after '#', with the '#' (the query is dropped)
  // False when the path cannot name a file: an escape spells a NUL, '/' or '\' inside a name.
  bool spelt = true;
};

// The file of the site a URL names; nothing for a URL that names none here, and stays as it is:
// one with a scheme (http:, https:, data:, about:, blob:, file:...), one for another host
// (//host/...), a bare #fragment or ?query, or an empty one. White space around it is dropped
// first, as a URL parser does.
std::optional<LocalUrl> ParseLocalUrl(std::string_view url);

// True for a file: URL (in any case, after white space), which names a file of this machine by
// its absolute path.
bool IsFileUrl(std::string_view url);

}  // namespace content
