// The read pipeline over real files: every byte encoded into the sink across piece boundaries,
// in both read modes; every refusal made before the sink sees anything; a file changed while it
// is read never completes; a short file is whole or nothing.
#include "convert/pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert/sniff.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

namespace {

using convert::Message;
using convert::Pipeline;

// Keeps everything a pipeline hands it, and checks that it keeps to the sink's rules.
class Collect final : public convert::Sink {
 public:
  void Begin(const convert::Format& format, std::optional<std::uint64_t> length) override {
    EXPECT_FALSE(begun);
    begun = true;
    input_length = length;
    text = format.prefix;
  }
  std::uint8_t* Room(std::size_t n) override {
    EXPECT_TRUE(begun);
    EXPECT_LE(n, kMostRoom);
    room_.assign(n, 0);
    return room_.data();
  }
  void Filled(std::size_t n) override {
    EXPECT_LE(n, room_.size());
    text.append(room_.begin(), room_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void End() override { ended = true; }

  bool begun = false, ended = false;
  std::optional<std::uint64_t> input_length;
  std::string text;

 private:
  std::vector<std::uint8_t> room_;
};

std::string Base64(const std::string& bytes) {
  const auto v = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::int32_t>(bytes.size()));
  return std::string(v.begin(), v.end());
}

// The message the pipeline refuses with, or nothing.
template <class F>
std::optional<Message> RefusalOf(F&& f) {
  try {
    f();
  } catch (const convert::Refusal& refusal) {
    return refusal.message;
  }
  return std::nullopt;
}

const convert::Format kPng = *convert::FormatFor(u"png", convert::Table::Window);
const convert::Format kSvg = *convert::FormatFor(u"svg", convert::Table::Standard);

TEST(Pipeline, EncodesEveryByteBehindThePrefixInBothReadModes) {
  TempDir dir;
  const clsB64 encoder;
  const std::size_t piece = Pipeline::kReadBytes;
  const std::size_t step = convert::Sink::kMostRoom / 4 * 3;  // input per Room
  for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{2}, piece - 1, piece, piece + 1, 3 * piece + 2, step + 1}) {
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
      dir.Write("图片 one.png", bytes);
      Pipeline pipeline({whole, std::nullopt}, encoder);
      Collect sink;
      pipeline.ConvertFile(dir.At("图片 one.png"), kPng, sink);
      EXPECT_TRUE(sink.ended) << whole << " " << n;
      EXPECT_EQ(sink.input_length, n);
      EXPECT_EQ(sink.text, "data:image/png;base64," + Base64(bytes)) << whole << " " << n;
    }
  }
}

TEST(Pipeline, PercentEncodesWhatTheFormatSays) {
  TempDir dir;
  dir.Write("a.svg", "<svg/>\n");
  const clsB64 encoder;
  Pipeline pipeline({}, encoder);
  Collect sink;
  pipeline.ConvertFile(dir.At("a.svg"), kSvg, sink);
  EXPECT_EQ(sink.text, "data:image/svg+xml,%3Csvg/%3E%0A");
}

// The format is chosen from the first bytes of what is converted, once, before the sink
// begins: the head is those bytes, all of a short input and a sniffer's worth of a long one,
// in both read modes; a chooser's refusal leaves the sink untouched.
TEST(Pipeline, ChoosesTheFormatFromTheBytesItConverts) {
  TempDir dir;
  const clsB64 encoder;
  const std::size_t piece = Pipeline::kReadBytes;
  for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
    for (const std::size_t n : {std::size_t{5}, convert::kSniffBytes + 1, piece + 1}) {
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
      dir.Write("in.png", bytes);
      Pipeline pipeline({whole, std::nullopt}, encoder);
      Collect sink;
      int calls = 0;
      pipeline.ConvertFile(
          dir.At("in.png"),
          [&](std::span<const std::uint8_t> head) {
            ++calls;
            EXPECT_FALSE(sink.begun);
            EXPECT_EQ(std::string(head.begin(), head.end()),
                      bytes.substr(0, std::min(n, convert::kSniffBytes)));
            return kSvg;
          },
          sink);
      EXPECT_EQ(calls, 1) << whole << " " << n;
      EXPECT_TRUE(sink.text.starts_with("data:image/svg+xml,")) << whole << " " << n;
      EXPECT_TRUE(sink.ended);

      Collect refused;
      EXPECT_EQ(RefusalOf([&] {
                  pipeline.ConvertFile(
                      dir.At("in.png"),
                      [](std::span<const std::uint8_t>) -> convert::Format {
                        throw convert::Refusal{Message::UnknownContent, {}};
                      },
                      refused);
                }),
                Message::UnknownContent);
      EXPECT_FALSE(refused.begun) << whole << " " << n;
    }
  }
}

// Each refusal comes before the sink is given anything, so no text is made for a file refused
// by its size; a file read in pieces begins only once its first piece is in (its format may
// come from it), so one short of its size already there (the pseudo-file) is refused before
// the sink sees anything too. Only one found short further on has given the sink part of it,
// and then it never completes.
TEST(Pipeline, RefusesBeforeTheSinkSeesAnything) {
  TempDir dir;
  dir.Write("empty.png", "");
  dir.Write("ten.png", "0123456789");
  std::filesystem::create_directories(dir.path() / "folder.png");
  const auto make_sparse = [&](const char* name, std::uintmax_t size) {
    std::filesystem::resize_file(dir.Write(name, ""), size);
  };
  make_sparse("limit.png", clsB64::kMaxInput + 1ULL);
  make_sparse("huge.png", std::uintmax_t{3} << 30);
  // A file that reports more than it holds (as Linux's /sys files do): unreadable, not changed.
  const char* pseudo = "/sys/kernel/mm/transparent_hugepage/enabled";
  std::error_code ec;
#ifdef _WIN32
  const bool have_pseudo = false;  // Wine shows the Linux file, but cannot link to it
#else
  const bool have_pseudo = std::filesystem::file_size(pseudo, ec) > 200 && !ec;
#endif
  if (have_pseudo) std::filesystem::create_symlink(pseudo, dir.path() / "pseudo.png");
  const struct {
    const char* name;
    std::optional<std::uint64_t> max_size;
    std::optional<Message> refusal;
  } cases[] = {
      {"empty.png", std::nullopt, Message::Empty},
      {"missing.png", std::nullopt, Message::NotFound},
      {"folder.png", std::nullopt, Message::NotOrdinary},
      {"limit.png", std::nullopt, Message::TooLargeToConvert},
      {"huge.png", std::nullopt, Message::TooLargeToConvert},
      {"pseudo.png", std::nullopt, Message::Unreadable},
      {"ten.png", 9, Message::OverMaxSize},
      {"ten.png", 10, std::nullopt},
  };
  const clsB64 encoder;
  for (const auto& c : cases) {
    if (std::string_view(c.name) == "pseudo.png" && !have_pseudo) continue;
    for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
      Pipeline pipeline({whole, c.max_size}, encoder);
      Collect sink;
      EXPECT_EQ(RefusalOf([&] { pipeline.ConvertFile(dir.At(c.name), kPng, sink); }), c.refusal)
          << c.name;
      EXPECT_EQ(sink.begun, !c.refusal) << c.name;
      EXPECT_EQ(sink.ended, !c.refusal) << c.name;
    }
  }
}

// A file rewritten while it is read in pieces (its times moved, as any write moves them) is
// refused at its end and never completes; read whole, it is refused before the sink begins.
TEST(Pipeline, AFileChangedWhileReadNeverCompletes) {
  TempDir dir;
  const auto path = dir.Write("moving.png", std::string(64 << 20, 'm'));
  std::atomic<bool> done{false};
  std::atomic<long> touches{0};
  std::thread toucher([&] {
    const auto start = std::filesystem::last_write_time(path);
    for (long i = 1; !done; ++i) {
      std::error_code ec;
      std::filesystem::last_write_time(path, start - std::chrono::seconds(i), ec);
      ++touches;
    }
  });
  while (touches == 0) std::this_thread::yield();
  const clsB64 encoder;
  struct Outcome {
    std::optional<Message> refusal;
    bool begun, ended;
  };
  std::vector<Outcome> outcomes;
  for (const std::size_t whole : {std::size_t{0}, std::size_t{128} << 20}) {
    Pipeline pipeline({whole, std::nullopt}, encoder);
    Collect sink;
    const auto refusal = RefusalOf([&] { pipeline.ConvertFile(dir.At("moving.png"), kPng, sink); });
    outcomes.push_back({refusal, sink.begun, sink.ended});
  }
  done = true;
  toucher.join();
  EXPECT_EQ(outcomes[0].refusal, Message::Changed);
  EXPECT_TRUE(outcomes[0].begun);  // streamed: the sink had part of it
  EXPECT_FALSE(outcomes[0].ended);
  EXPECT_EQ(outcomes[1].refusal, Message::Changed);
  EXPECT_FALSE(outcomes[1].begun);  // read whole: nothing was handed over
}

}  // namespace
