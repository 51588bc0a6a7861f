// The command line's choice of an input's format: by its name, by its content, or by the user's
// word, once its first bytes are in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "content/sniff.h"
#include "convert/formats.h"
#include "convert/pipeline.h"

namespace content {

// What the name said and how far it is trusted.
struct Naming {
  // The format the name (or --type) gives; nothing when the content is to decide (--sniff,
  // standard input without --type).
  std::optional<convert::Format> named;
  // The named format stands without a look at the content: --type is the user's own word, and
  // the window's table (--window-types) never looks at the content.
  bool trusted = false;
  convert::Table table = convert::Table::Standard;
};

// The choice made for one input.
struct Choice {
  convert::Format format;
  // The content the first bytes show, when the name's extension says another known format: the
  // name is followed, with a warning.
  std::optional<Content> mismatch;
};

// The format of an input whose first bytes are head. Throws Refusal: UnknownContent when the
// content is to decide and is no known format, UnknownFormat when its format is not in the table.
Choice ChooseFormat(const Naming& naming, std::span<const std::uint8_t> head);

// How the plan writes an SVG read whole.
struct SvgWriting {
  bool minify = false;  // minified first (--minify-svg)
  // In Base64 always (--base64, --raw), not the shorter of percent-encoding and Base64.
  bool base64 = false;
};

// The plan the command line encodes an input with: the format by ChooseFormat, and an SVG read
// whole written as `svg` says. `mismatched` hears of a content that did not match the name as
// soon as it is known, before the sink begins.
class ContentPlan final : public convert::Plan {
 public:
  ContentPlan(Naming naming, SvgWriting svg, std::function<void(Content)> mismatched = {})
      : naming_(std::move(naming)), svg_(svg), mismatched_(std::move(mismatched)) {}

  convert::Format Choose(std::span<const std::uint8_t> head) override;
  std::optional<std::size_t> Rewrite(const std::uint8_t* in, std::size_t n,
                                     std::uint8_t* out) override;
  convert::Format Form(const convert::Format& format, const std::uint8_t* in,
                       std::size_t n) override;

  // After Choose: the content that did not match the name.
  std::optional<Content> mismatch() const { return mismatch_; }

 private:
  const Naming naming_;
  const SvgWriting svg_;
  const std::function<void(Content)> mismatched_;
  std::optional<Content> mismatch_;
};

}  // namespace content
