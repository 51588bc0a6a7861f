#include "content/url_ref.h"

#include "platform/text.h"

namespace content {
namespace {

// True for the C0 controls and the space, which a URL parser strips from both ends.
bool IsUrlSpace(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

// True when url starts with a scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
bool HasScheme(std::string_view url) {
  if (url.empty() || !((url[0] >= 'a' && url[0] <= 'z') || (url[0] >= 'A' && url[0] <= 'Z'))) {
    return false;
  }
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return true;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return false;
}

}  // namespace

bool IsFileUrl(std::string_view url) {
  while (!url.empty() && IsUrlSpace(url.front())) url.remove_prefix(1);
  if (url.size() < 5 || url[4] != ':') return false;
  std::string scheme(url.substr(0, 4));
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return scheme == "file";
}

std::optional<LocalUrl> ParseLocalUrl(std::string_view url) {
  while (!url.empty() && IsUrlSpace(url.front())) url.remove_prefix(1);
  while (!url.empty() && IsUrlSpace(url.back())) url.remove_suffix(1);
  // A browser reads a backslash as a slash: \\host is another host, \x a root-relative path.
  std::string text(url);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.empty() || HasScheme(text) || text.starts_with("//")) return std::nullopt;
  LocalUrl local;
  const std::size_t hash = text.find('#');
  if (hash != std::string::npos) {
    local.fragment = text.substr(hash);
    text.resize(hash);
  }
  const std::size_t query = text.find('?');
  if (query != std::string::npos) text.resize(query);
  if (text.empty()) return std::nullopt;  // #fragment or ?query: this document itself
  local.from_root = text.front() == '/';
  std::optional<std::string> path = platform::DecodeFileUrlPath(text, "/\\");
  if (path) {
    local.path = std::move(*path);
  } else {
    local.spelt = false;
  }
  return local;
}

}  // namespace content
