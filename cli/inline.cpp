#include "cli/inline.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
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

// The name the file at path has once every link is followed (RealPath), or, when there is no
// such file yet, the name it gets when it is made: its real folder's and its own.
std::optional<platform::Path> FinalName(const platform::Path& path) {
  if (std::optional<platform::Path> real = platform::RealPath(path)) return real;
  const std::optional<platform::Path> folder =
      platform::RealPath(platform::Absolute(path).WithFileName({}));
  if (!folder) return std::nullopt;
  platform::Path::Native name = folder->native();
  if (platform::kPathSeparators.find(name.back()) == platform::Path::Native::npos)
    name += platform::kPathSeparators.back();
  name += path.FileName().native();
  return platform::Path::FromNative(std::move(name));
}

// The references of one document and the files they name, each file read once.
class Inliner {
 public:
  Inliner(const Options& options, platform::Path root, platform::Path folder,
          std::optional<platform::Path> output)
      : options_(options),
        root_(std::move(root)),
        folder_(std::move(folder)),
        output_(std::move(output)),
        pipeline_({convert::kWholeBytes, std::nullopt}) {}

  // The data URI that takes the place of url, or nothing to keep url as it is. In a srcset an
  // SVG goes in Base64: its percent-encoded spaces would split the candidate.
  std::optional<std::string> Inline(std::string_view url, bool in_srcset = false);
  bool warned() const { return warned_; }

 private:
  // RealPath, asked of the system once for each path.
  const std::optional<platform::Path>& Resolved(const platform::Path& path);
  // Tells of a reference that stays as it is; the run's status becomes 1.
  void Warn(std::string_view url, convert::Message message, std::string_view argument = {});
  // The data URI of the file (a RealPath inside the root), or nothing (told) when it cannot be
  // made; an SVG's is marked so that a fragment may follow it.
  std::optional<std::string> Convert(std::string_view url, const platform::Path& file, bool base64);

  const Options& options_;
  const platform::Path root_;    // RealPath of --root
  const platform::Path folder_;  // the folder the document's relative references start from
  // The file -o replaces, by the name RealPath gives it (or would, once it is made).
  const std::optional<platform::Path> output_;
  convert::Pipeline pipeline_;
  static constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
  // The URIs made, or nothing for a file that could not be inlined, by the file's real path.
  std::map<platform::Path::Native, std::optional<std::string>> made_;
  std::size_t kept_bytes_ = 0;
  std::map<platform::Path::Native, std::optional<platform::Path>> resolved_;
  bool warned_ = false;
};

void Inliner::Warn(std::string_view url, convert::Message message, std::string_view argument) {
  warned_ = true;
  Complain(convert::QuoteName(url), message, argument);
}

const std::optional<platform::Path>& Inliner::Resolved(const platform::Path& path) {
  auto it = resolved_.find(path.native());
  if (it == resolved_.end()) it = resolved_.emplace(path.native(), platform::RealPath(path)).first;
  return it->second;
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
  const std::optional<platform::Path>& real = Resolved(*joined);
  // The output is not read back: what -o replaces is the old text, and what standard output's
  // file holds is a part of the new one.
  const auto is_output = [&](const std::optional<platform::Path>& name) {
    return output_ && name == output_;
  };
  if (!real) {
    Warn(url, is_output(FinalName(*joined)) ? convert::Message::InlineOutput
                                            : convert::Message::NotFound);
    return std::nullopt;
  }
  // Whatever the links on the way, nothing outside the root is read.
  if (!platform::IsWithin(*real, root_)) {
    Warn(url, convert::Message::OutsideRoot, root_.DisplayUtf8());
    return std::nullopt;
  }
  if (is_output(real)) {
    Warn(url, convert::Message::InlineOutput);
    return std::nullopt;
  }
  // Each file is read once for each form it is written in, while the URIs kept fit in
  // kKeptBytes; past that, a new file's URI is made again each time the file is named, so that
  // memory stays near the largest file's whatever the page names.
  platform::Path::Native key = real->native();
  if (in_srcset) key.push_back(0);  // no name holds a NUL
  auto it = made_.find(key);
  std::optional<std::string> uri;
  if (it != made_.end()) {
    uri = it->second;
  } else {
    uri = Convert(url, *real, in_srcset);
    const std::size_t size = uri ? uri->size() : 0;
    if (kept_bytes_ + size <= kKeptBytes) {
      kept_bytes_ += size;
      made_.emplace(std::move(key), uri);
    }
  }
  // An SVG's fragment names a part of it (an icon of a sprite); another image has none.
  if (uri && uri->starts_with("data:image/svg+xml")) *uri += local->fragment;
  return uri;
}

std::optional<std::string> Inliner::Convert(std::string_view url, const platform::Path& file,
                                            bool base64) {
  if (!options_.output && !options_.copy && platform::IsStandardOutput(file)) {
    Warn(url, convert::Message::InlineOutput);
    return std::nullopt;
  }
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

// The output, written in pieces of up to 64 KiB rather than a write for each span.
class Output {
 public:
  explicit Output(platform::StdOut& out) : out_(out) {}

  // Writes text (a large one at once); false when writing failed.
  bool Put(std::string_view text) {
    if (pending_.size() + text.size() > kBytes && !Flush()) return false;
    if (text.size() > kBytes) return Write(text);
    pending_.append(text);
    return true;
  }
  // Writes what is pending.
  bool Flush() {
    const bool written = Write(pending_);
    pending_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kBytes = std::size_t{1} << 16;
  bool Write(std::string_view text) {
    return out_.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

  platform::StdOut& out_;
  std::string pending_;
};

// One piece of the document written out: its bytes as they are, but for the spans replaced,
// each written as soon as its new value is made, so that no more than one is held.
class PieceOut {
 public:
  PieceOut(std::string_view bytes, Output& out) : bytes_(bytes), out_(out) {}

  // Writes the bytes up to begin, then text in place of [begin, end); false when writing failed.
  bool Replace(std::size_t begin, std::size_t end, std::string_view text) {
    if (begin < at_) return true;  // inside one already replaced
    if (!out_.Put(bytes_.substr(at_, begin - at_)) || !out_.Put(text)) return false;
    at_ = end;
    return true;
  }
  // Writes the bytes from the last span replaced up to done.
  bool Finish(std::size_t done) { return out_.Put(bytes_.substr(at_, done - at_)); }

 private:
  std::string_view bytes_;
  Output& out_;
  std::size_t at_ = 0;
};

// Writes the url() references inlined, at offset `base` in the piece; false when writing failed.
bool InlineCssUrls(const std::vector<content::CssUrl>& refs, std::size_t base, Inliner& inliner,
                   PieceOut& out) {
  for (const content::CssUrl& ref : refs) {
    const std::optional<std::string> uri = inliner.Inline(ref.value);
    if (uri && !out.Replace(base + ref.begin, base + ref.end, content::CssUrlText(*uri)))
      return false;
  }
  return true;
}

// The text css (a style attribute's decoded value) with its inlined references written anew;
// nothing when none was inlined.
std::optional<std::string> InlineCssText(std::string_view css, Inliner& inliner) {
  std::string text;
  std::size_t at = 0;
  for (const content::CssUrl& ref : content::FindCssUrls(css)) {
    if (const std::optional<std::string> uri = inliner.Inline(ref.value)) {
      text.append(css.substr(at, ref.begin - at));
      text += content::CssUrlText(*uri);
      at = ref.end;
    }
  }
  if (at == 0) return std::nullopt;
  text.append(css.substr(at));
  return text;
}

// Writes a page's places (html holds them) inlined: their references, style attributes and
// elements; false when writing failed.
bool InlineHtml(std::string_view html, const std::vector<content::HtmlRef>& refs, Inliner& inliner,
                PieceOut& out) {
  for (const content::HtmlRef& ref : refs) {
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
      case content::HtmlPlace::StyleElement: {
        const std::string_view css = html.substr(ref.begin, ref.end - ref.begin);
        if (!InlineCssUrls(content::FindCssUrls(css), ref.begin, inliner, out)) return false;
        break;
      }
    }
    if (value && !out.Replace(ref.begin, ref.end, content::HtmlAttributeText(*value))) return false;
  }
  return true;
}

// The document, read in pieces: a file or standard input.
class DocumentInput {
 public:
  // Opens the file (nothing to open for "-"); throws Refusal.
  explicit DocumentInput(const platform::Path& document) {
    if (!IsDash(document)) {
      convert::Refusing([&] { file_.emplace(document); });
      left_ = static_cast<std::uint64_t>(file_->opened().size);
    }
  }

  // Appends up to n bytes to bytes; false once the document has ended. Throws Refusal.
  bool ReadMore(std::string& bytes, std::size_t n) {
    // A file asks for no more than it holds, and a byte more to see its end.
    if (file_ && sized_) n = static_cast<std::size_t>(std::min<std::uint64_t>(n, left_ + 1));
    const std::size_t at = bytes.size();
    std::size_t got = 0;
    convert::Refusing([&] {
      bytes.resize(at + n);
      auto* dst = reinterpret_cast<std::uint8_t*>(bytes.data() + at);
      got = file_ ? file_->ReadFull(dst, n) : convert::ReadStdinFull(dst, n);
    });
    bytes.resize(at + got);
    if (got > left_) sized_ = false;  // longer than its length said (a /proc file says 0)
    left_ -= std::min<std::uint64_t>(left_, got);
    return got == n;
  }

 private:
  std::optional<platform::InputFile> file_;
  std::uint64_t left_ = 0;  // what the file's length says is still to come
  bool sized_ = true;       // and that length has held so far
};

// Reads the document a piece at a time, writes each piece with its references inlined and
// keeps only what an unfinished token needs; false when writing failed (told). Throws Refusal
// when reading does.
bool InlineDocument(DocumentInput& input, DocumentKind kind, Inliner& inliner,
                    platform::StdOut& out) {
  // Large enough that a usual stylesheet is one piece.
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  Output output(out);
  std::string held;  // the bytes not yet written, from where the reader goes on
  content::CssReading css;
  content::HtmlReading html;
  for (bool more = true; more;) {
    // What a token left unfinished is read again with the bytes after it, so a long one takes
    // pieces as large as itself: each byte is read a few times at most.
    more = input.ReadMore(held, std::max(kPiece, held.size()));
    std::size_t done = 0;
    PieceOut piece_out(held, output);
    if (kind == DocumentKind::Css) {
      content::CssPiece piece = content::FindCssUrlsInPiece(held, css, more);
      if (!InlineCssUrls(piece.urls, 0, inliner, piece_out)) return false;
      css = piece.next;
      done = piece.done;
    } else {
      content::HtmlPiece piece = content::FindHtmlRefsInPiece(held, std::move(html), more);
      if (!InlineHtml(held, piece.refs, inliner, piece_out)) return false;
      html = std::move(piece.next);
      done = piece.done;
    }
    if (!piece_out.Finish(done)) return false;
    held.erase(0, done);
  }
  return output.Flush();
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
  std::optional<DocumentInput> input;
  try {
    input.emplace(document);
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

  Inliner inliner(options, *root, folder,
                  options.output ? FinalName(*options.output) : std::nullopt);
  bool failed = false;  // the document could not be read or written whole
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
    try {
      if (!InlineDocument(*input, kind, inliner, *out)) {
        Say(convert::Message::WriteError, {out->ErrorText()});
        failed = true;
      }
    } catch (const convert::Refusal& refusal) {
      Complain(name, refusal.message, refusal.argument);
      failed = true;
    } catch (const std::bad_alloc&) {
      Complain(name, convert::Message::OutOfMemory);
      failed = true;
    }
  }
  int status = failed || inliner.warned() ? 1 : 0;
  // The document is complete whatever was warned of: -o takes it, unless reading or writing
  // failed.
  status = target.Close(failed ? 1 : 0) != 0 ? 1 : status;
  if (clipboard && !failed) {
    if (clipboard->Publish() != 0) status = 1;
  }
  return status;
}

}  // namespace cli
