#include "cli/inline.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/copy.h"
#include "cli/report.h"
#include "content/choose.h"
#include "content/css_refs.h"
#include "content/html_refs.h"
#include "content/url_ref.h"
#include "convert/checks.h"
#include "convert/messages.h"
#include "convert/pipeline.h"
#include "convert/quote.h"
#include "convert/reading.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/text.h"

namespace cli {
namespace {

// Keeps the data URI of one file, prefix and all.
class TextSink final : public convert::Sink {
 public:
  void Begin(const convert::Format& format, std::optional<std::uint64_t> length) override {
    text.assign(format.prefix);
    if (length) text.reserve(format.prefix.size() + convert::MostText(format.encoding, *length));
    svg = format.extension == "svg";
  }
  std::uint8_t* Room(std::size_t n) override {
    at_ = text.size();
    text.resize(at_ + n);
    return reinterpret_cast<std::uint8_t*>(text.data() + at_);
  }
  void Filled(std::size_t n) override { text.resize(at_ + n); }
  void End() override {}

  std::string text;
  bool svg = false;

 private:
  std::size_t at_ = 0;
};

// A byte span of the document and what is written in its place.
struct Replacement {
  std::size_t begin, end;
  std::string text;
};

// The references of one document and the files they name, each file read once.
class Inliner {
 public:
  Inliner(const Options& options, platform::Path root, platform::Path folder)
      : options_(options),
        root_(std::move(root)),
        folder_(std::move(folder)),
        pipeline_({convert::kWholeBytes, std::nullopt}) {}

  // The data URI that takes the place of url, or nothing to keep url as it is. In a srcset an
  // SVG goes in Base64: its percent-encoded spaces would split the candidate.
  std::optional<std::string> Inline(std::string_view url, bool in_srcset = false);
  bool warned() const { return warned_; }

 private:
  // Tells of a reference that stays as it is; the run's status becomes 1.
  void Warn(std::string_view url, convert::Message message, std::string_view argument = {});
  // The data URI of the file (a RealPath inside the root), or nothing (told) when it cannot be
  // made; an SVG's is marked so that a fragment may follow it.
  std::optional<std::string> Convert(std::string_view url, const platform::Path& file, bool base64);

  const Options& options_;
  const platform::Path root_;    // RealPath of --root
  const platform::Path folder_;  // the folder the document's relative references start from
  convert::Pipeline pipeline_;
  struct Made {
    std::optional<std::string> uri;
    bool svg = false;
  };
  std::map<platform::Path::Native, Made> made_;  // by the file's real path
  bool warned_ = false;
};

void Inliner::Warn(std::string_view url, convert::Message message, std::string_view argument) {
  warned_ = true;
  Complain(convert::QuoteName(url), message, argument);
}

std::optional<std::string> Inliner::Inline(std::string_view url, bool in_srcset) {
  if (content::IsFileUrl(url)) {
    // An absolute path of this machine is never the site's: it may name anything at all.
    Warn(url, convert::Message::OutsideRoot, root_.DisplayUtf8());
    return std::nullopt;
  }
  const std::optional<content::LocalUrl> local = content::ParseLocalUrl(url);
  if (!local) return std::nullopt;  // another site's, a data: URI, a fragment: not a file here
  const std::optional<platform::Path> joined =
      local->spelt ? platform::Joined(local->from_root ? root_ : folder_, local->path)
                   : std::nullopt;
  if (!joined) {
    Warn(url, convert::Message::NotFound);
    return std::nullopt;
  }
  const std::optional<platform::Path> real = platform::RealPath(*joined);
  if (!real) {
    Warn(url, convert::Message::NotFound);
    return std::nullopt;
  }
  // Whatever the links on the way, nothing outside the root is read.
  if (!platform::IsWithin(*real, root_)) {
    Warn(url, convert::Message::OutsideRoot, root_.DisplayUtf8());
    return std::nullopt;
  }
  // Each file is read once for each form it is written in.
  platform::Path::Native key = real->native();
  if (in_srcset) key.push_back(0);  // no name holds a NUL
  auto it = made_.find(key);
  if (it == made_.end()) {
    Made made;
    made.uri = Convert(url, *real, in_srcset);
    it = made_.emplace(std::move(key), std::move(made)).first;
  }
  if (!it->second.uri) return std::nullopt;
  std::string uri = *it->second.uri;
  // An SVG's fragment names a part of it (an icon of a sprite); another image has none.
  if (it->second.uri->starts_with("data:image/svg+xml")) uri += local->fragment;
  return uri;
}

std::optional<std::string> Inliner::Convert(std::string_view url, const platform::Path& file,
                                            bool base64) {
  if (options_.max_size) {
    try {
      if (static_cast<std::uint64_t>(platform::FileLength(file)) > *options_.max_size) {
        return std::nullopt;  // over the limit: linked, as asked
      }
    } catch (const platform::Failure&) {
      // told below, when the file is opened
    }
  }
  const convert::Checked checked =
      convert::CheckPath(file, options_.table, options_.type, options_.sniff);
  if (checked.refusal) {
    Warn(url, *checked.refusal);
    return std::nullopt;
  }
  const content::Naming naming =
      NamingFor(options_, options_.sniff ? std::nullopt : std::optional(checked.format));
  const auto mismatched = [&](content::Content found) {
    WarnMismatch(convert::QuoteName(url), naming.named->extension, content::NameOf(found));
  };
  content::ContentPlan plan(naming, {options_.minify_svg, options_.base64 || base64}, mismatched);
  convert::UriEncoder encoding(plan);
  TextSink sink;
  try {
    pipeline_.ConvertFile(checked.path, encoding, sink);
  } catch (const convert::Refusal& refusal) {
    Warn(url, MessageOf(checked.path, refusal), refusal.argument);
    return std::nullopt;
  }
  return std::move(sink.text);
}

// The replacements of a stylesheet's url() references, at offset `base` in the document.
void InlineCss(std::string_view css, std::size_t base, Inliner& inliner,
               std::vector<Replacement>& out) {
  for (const content::CssUrl& ref : content::FindCssUrls(css)) {
    if (const std::optional<std::string> uri = inliner.Inline(ref.value)) {
      out.push_back({base + ref.begin, base + ref.end, content::CssUrlText(*uri)});
    }
  }
}

// The text css (a style attribute's decoded value) with its inlined references written anew;
// nothing when none was inlined.
std::optional<std::string> InlineCssText(std::string_view css, Inliner& inliner) {
  std::vector<Replacement> replacements;
  InlineCss(css, 0, inliner, replacements);
  if (replacements.empty()) return std::nullopt;
  std::string text;
  std::size_t at = 0;
  for (const Replacement& r : replacements) {
    text.append(css.substr(at, r.begin - at));
    text += r.text;
    at = r.end;
  }
  text.append(css.substr(at));
  return text;
}

// The replacements of a page: its attributes' references, its style attributes and elements.
std::vector<Replacement> InlineHtml(std::string_view html, Inliner& inliner) {
  std::vector<Replacement> out;
  for (const content::HtmlRef& ref : content::FindHtmlRefs(html)) {
    std::optional<std::string> value;
    switch (ref.place) {
      case content::HtmlPlace::Url:
        value = inliner.Inline(ref.value);
        break;
      case content::HtmlPlace::Srcset: {
        // Each candidate's URL is replaced where it stands; its descriptor stays.
        std::string text;
        std::size_t at = 0;
        bool changed = false;
        for (const content::SrcsetCandidate& c : content::SrcsetUrls(ref.value)) {
          const std::string_view url = std::string_view(ref.value).substr(c.begin, c.end - c.begin);
          text.append(ref.value, at, c.begin - at);
          if (const std::optional<std::string> uri = inliner.Inline(url, true)) {
            text += *uri;
            changed = true;
          } else {
            text += url;
          }
          at = c.end;
        }
        text.append(ref.value, at);
        if (changed) value = std::move(text);
        break;
      }
      case content::HtmlPlace::Style:
        value = InlineCssText(ref.value, inliner);
        break;
      case content::HtmlPlace::StyleElement:
        InlineCss(html.substr(ref.begin, ref.end - ref.begin), ref.begin, inliner, out);
        break;
    }
    if (value) out.push_back({ref.begin, ref.end, content::HtmlAttributeText(*value)});
  }
  std::sort(out.begin(), out.end(),
            [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
  return out;
}

// The whole document: a file's bytes or standard input's; throws Refusal.
std::string ReadDocument(const platform::Path& document) {
  std::string bytes;
  if (IsDash(document)) {
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    for (;;) {
      const std::size_t at = bytes.size();
      bytes.resize(at + kPiece);
      const std::size_t got =
          convert::ReadStdinFull(reinterpret_cast<std::uint8_t*>(bytes.data() + at), kPiece);
      bytes.resize(at + got);
      if (got < kPiece) return bytes;
    }
  }
  convert::Refusing([&] {
    platform::InputFile file(document);
    bytes.resize(static_cast<std::size_t>(file.opened().size));
    file.ReadExactly(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  });
  return bytes;
}

}  // namespace

int RunInline(const Options& options) {
  const platform::Path& document = options.files.front();
  const bool standard_input = IsDash(document);
  const std::string name = standard_input ? "-" : convert::QuoteName(document);
  const platform::Path root_given =
      options.root ? *options.root : platform::Path::FromNative(platform::Path::Native(1, '.'));
  const std::optional<platform::Path> root = platform::RealPath(root_given);
  if (!root) {
    Complain(convert::QuoteName(root_given), convert::Message::NotFound);
    return 1;
  }
  std::string bytes;
  try {
    bytes = ReadDocument(document);
  } catch (const convert::Refusal& refusal) {
    Complain(name, standard_input ? refusal.message : MessageOf(document, refusal),
             refusal.argument);
    return 1;
  }
  // A relative reference starts from the document's own folder; standard input's from the root.
  const platform::Path folder =
      standard_input ? *root : platform::Absolute(document).WithFileName({});
  const DocumentKind kind = options.inline_kind;

  OutputTarget target;
  if (!target.Open(options.output)) return 1;
  std::optional<ClipboardOutput> clipboard;
  if (options.copy) {
    clipboard.emplace();
    if (!clipboard->Create()) {
      Say(convert::Message::NoClipboard, {clipboard->ErrorText()});
      return 1;
    }
  }

  Inliner inliner(options, *root, folder);
  std::vector<Replacement> replacements;
  if (kind == DocumentKind::Css) {
    InlineCss(bytes, 0, inliner, replacements);
  } else {
    replacements = InlineHtml(bytes, inliner);
  }
  int status = inliner.warned() ? 1 : 0;
  {
    std::optional<platform::StdOut> to_handle;
    std::optional<platform::StdOut> to_stdout;
    platform::StdOut* out = nullptr;
    if (clipboard) {
      out = &to_handle.emplace(clipboard->handle());
    } else if (target.handle()) {
      out = &to_handle.emplace(*target.handle());
    } else {
      out = &to_stdout.emplace();
    }
    // The document's own bytes between the replaced spans, the new values in them.
    const auto put = [&](std::string_view text) {
      return out->Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    bool written = true;
    std::size_t at = 0;
    const std::string_view doc = bytes;
    for (const Replacement& r : replacements) {
      if (r.begin < at) continue;  // inside one already replaced (a style element's own text)
      written = written && put(doc.substr(at, r.begin - at)) && put(r.text);
      at = r.end;
    }
    written = written && put(doc.substr(at));
    if (!written) {
      Say(convert::Message::WriteError, {out->ErrorText()});
      status = 1;
    }
  }
  // The document is complete whatever was warned of: -o takes it, unless writing failed.
  const bool write_failed = status == 1 && !inliner.warned();
  status = target.Close(write_failed ? 1 : 0) != 0 ? 1 : status;
  if (clipboard && !write_failed) {
    if (clipboard->Publish() != 0) status = 1;
  }
  return status;
}

}  // namespace cli
