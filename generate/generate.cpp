#include "generate/generate.h"

#include <algorithm>
#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "convert/checks.h"
#include "convert/parallel.h"
#include "convert/pipeline.h"
#include "generate/modBase64.h"

namespace generate {
namespace {

// How a result the clipboard alone still holds keeps its text in the file's size: its Base64
// packs back into the file's bytes, three to each unit of four characters.
class Base64Packing final : public platform::SharedBytes::Packing {
 public:
  Base64Packing() : Packing(3, 4) {}
  std::size_t Pack(char* text, std::size_t n) const override {
    return clsB64::DecodeInPlace(reinterpret_cast<std::uint8_t*>(text), n);
  }
  std::size_t Unpack(const char* packed, std::size_t n, char* out) const override {
    return encoder_.EncodeInto(reinterpret_cast<const std::uint8_t*>(packed), n,
                               reinterpret_cast<std::uint8_t*>(out));
  }

 private:
  const clsB64 encoder_;
};

// Where a run's result block comes from: the last run's block, written over when nothing else
// holds it and the new text fits, or else a new block of the window's kind.
struct BlockSource {
  platform::SharedBytes bytes;
  const platform::SharedBytes::BlockMaker& maker;
};

// The result block: made at its final size once the file's length is known, the prefix first
// and the Base64 behind it, and handed over only once the file has been read whole.
class ResultSink final : public convert::Sink {
 public:
  explicit ResultSink(BlockSource last) : last_(std::move(last.bytes)), maker_(last.maker) {}

  void Begin(const convert::Format& format, std::optional<std::uint64_t> input_length) override {
    prefix_ = format.prefix.size();
    const auto text = static_cast<std::size_t>(
        clsB64::EncodedLength(static_cast<std::int64_t>(input_length.value_or(0))));
    block_ = platform::SharedBytes::Reuse(std::move(last_), prefix_ + text, maker_);
    at_ = std::copy(format.prefix.begin(), format.prefix.end(), block_.data());
  }
  std::uint8_t* Room(std::size_t /*n*/) override { return reinterpret_cast<std::uint8_t*>(at_); }
  // The workers write the text of a long file straight into the block.
  std::uint8_t* Place(std::size_t n) override {
    if (n > static_cast<std::size_t>(block_.data() + block_.size() - at_)) return nullptr;
    return reinterpret_cast<std::uint8_t*>(at_);
  }
  void Filled(std::size_t n) override { at_ += n; }
  void End() override {}

  std::size_t prefix() const { return prefix_; }
  platform::SharedBytes& block() { return block_; }

 private:
  platform::SharedBytes last_;
  const platform::SharedBytes::BlockMaker& maker_;
  platform::SharedBytes block_;
  std::size_t prefix_ = 0;
  char* at_ = nullptr;
};

// Threads for a long file: one per core, up to four, where reading the page cache and encoding
// stop getting faster.
int Workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 4u));
}

}  // namespace

void Run(Host& host) {
  const std::u16string path_text = host.PathText();
  const convert::Checked checked = convert::CheckPathText(path_text);
  if (checked.refusal) {
    host.ShowMessage(convert::Chinese(*checked.refusal));
    if (checked.focus_path) host.FocusPath();
    return;
  }
  // modBase64 lets go of the last text before the box does, so that once the box lets go too
  // the clipboard is its only holder and may keep it packed; and the last run's text goes
  // before this run reads a byte, so the two never take memory together.
  // The last block is kept meanwhile, to be written over when nothing else (the clipboard) holds
  // it: faulting in and zeroing a fresh block of the same size is most of a large run's time.
  BlockSource last{modBase64::pbResult, host.ResultBlocks()};
  modBase64::Reset();
  host.SetResultText({});
  if (last.bytes.block() != nullptr && !last.bytes.only_holder()) {
    // The clipboard still serves it, so it is never written over; with this hold gone too the
    // clipboard is its only holder, and the box's letting go again lets it keep the text packed.
    last.bytes.reset();
    host.SetResultText({});
  }
  std::optional<convert::Message> failed;
  try {
    modBase64::NewEncoder();
    ResultSink sink(std::move(last));
    static const convert::ParallelReading reading(Workers());
    convert::Pipeline pipeline({}, &reading);
    convert::FixedPlan plan(checked.format);
    convert::UriEncoder encoding(plan);
    pipeline.ConvertFile(checked.path, encoding, sink);
    modBase64::pbResult = std::move(sink.block());
    modBase64::pbResult.SetPacking(std::make_shared<const Base64Packing>(), sink.prefix());
    modBase64::pbEncoded =
        modBase64::pbResult.Part(sink.prefix(), modBase64::pbResult.size() - sink.prefix());
    modBase64::strEncoded = modBase64::pbEncoded.view();
  } catch (const convert::Refusal& refusal) {
    failed = refusal.message;
  } catch (const std::bad_alloc&) {
    failed = convert::Message::OutOfMemory;
  }
  if (failed) {
    // modBase64 lets go of everything before the message opens, so the box itself has room.
    modBase64::Reset();
    host.ShowMessage(convert::Chinese(*failed));
    return;
  }
  host.SetResultText(modBase64::pbResult);
}

}  // namespace generate
