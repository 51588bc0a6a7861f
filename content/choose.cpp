#include "content/choose.h"

#include "content/svg.h"
#include "convert/checks.h"
#include "platform/text.h"

namespace content {
namespace {

// True when a name saying `said` is no surprise for content found to be `found`: the same format,
// or an .otf of TrueType outlines, which OpenType lets a font take either name (one of CFF
// outlines only .otf).
bool Agree(Content said, Content found) {
  return said == found || (said == Content::Otf && found == Content::Ttf);
}

}  // namespace

Choice ChooseFormat(const Naming& naming, std::span<const std::uint8_t> head) {
  if (naming.named && naming.trusted) return {*naming.named, std::nullopt};
  const Content content = Sniff(head);
  if (!naming.named) {
    if (content == Content::Unknown) {
      throw convert::Refusal{convert::Message::UnknownContent, {}};
    }
    const std::optional<convert::Format> format =
        convert::FormatFor(platform::FromUtf8(ExtensionFor(content)), naming.table);
    if (!format) throw convert::Refusal{convert::Message::UnknownFormat, {}};
    return {*format, std::nullopt};
  }
  const Content said = ContentOf(naming.named->extension);
  if (content != Content::Unknown && !Agree(said, content)) return {*naming.named, content};
  return {*naming.named, std::nullopt};
}

convert::Format ContentPlan::Choose(std::span<const std::uint8_t> head) {
  const Choice choice = ChooseFormat(naming_, head);
  mismatch_ = choice.mismatch;
  if (mismatch_ && mismatched_) mismatched_(*mismatch_);
  return choice.format;
}

std::optional<std::size_t> ContentPlan::Rewrite(const std::uint8_t* in, std::size_t n,
                                                std::uint8_t* out) {
  if (!svg_.minify) return std::nullopt;
  return MinifySvg(in, n, out);
}

convert::Format ContentPlan::Form(const convert::Format& format, const std::uint8_t* in,
                                  std::size_t n) {
  return svg_.base64 ? convert::Base64Form(format) : convert::ShorterForm(format, in, n);
}

}  // namespace content
