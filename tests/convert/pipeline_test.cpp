// The read pipeline over real files: every byte encoded into the sink across piece boundaries,
// in both read modes and on several threads; every refusal made before the sink sees anything; a
// file changed while it is read never completes; a short file is whole or nothing.
#include "convert/pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "convert/parallel.h"
#include "platform/files.h"
#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

#ifdef __unix__
#include <sys/resource.h>
#endif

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
    filled = true;
    text.append(room_.begin(), room_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void End() override { ended = true; }
  void Head(const std::uint8_t* in, std::size_t n) override {
    EXPECT_FALSE(filled);  // before any text
    ++heads;
    head.assign(in, in + n);
  }

  bool begun = false, ended = false, filled = false;
  int heads = 0;
  std::string head;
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

// Encodes the file in the one format into the sink.
void Convert(Pipeline& pipeline, const platform::Path& path, const convert::Format& format,
             convert::Sink& sink) {
  convert::FixedPlan plan(format);
  convert::UriEncoder encoding(plan);
  pipeline.ConvertFile(path, encoding, sink);
}

// A plan whose choice and rewrite the test makes.
class TestPlan final : public convert::Plan {
 public:
  std::function<convert::Format(std::span<const std::uint8_t>)> choose;
  std::function<std::optional<std::size_t>(const std::uint8_t*, std::size_t, std::uint8_t*)>
      rewrite;
  convert::Format Choose(std::span<const std::uint8_t> head) override { return choose(head); }
  std::optional<std::size_t> Rewrite(const std::uint8_t* in, std::size_t n,
                                     std::uint8_t* out) override {
    return rewrite ? rewrite(in, n, out) : std::nullopt;
  }
};

TEST(Pipeline, EncodesEveryByteBehindThePrefixInBothReadModes) {
  TempDir dir;
  const std::size_t piece = Pipeline::kReadBytes;
  const std::size_t step = convert::Sink::kMostRoom / 4 * 3;  // input per Room
  for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{2}, piece - 1, piece, piece + 1, 3 * piece + 2, step + 1}) {
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
      dir.Write("图片 one.png", bytes);
      Pipeline pipeline({whole, std::nullopt});
      Collect sink;
      Convert(pipeline, dir.At("图片 one.png"), kPng, sink);
      EXPECT_TRUE(sink.ended) << whole << " " << n;
      EXPECT_EQ(sink.input_length, n);
      EXPECT_EQ(sink.text, "data:image/png;base64," + Base64(bytes)) << whole << " " << n;
      // The head is the input's own first bytes: all of it read whole, its first piece else.
      EXPECT_EQ(sink.heads, 1);
      EXPECT_EQ(sink.head, bytes.substr(0, whole > 0 ? n : piece)) << whole << " " << n;
    }
  }
}

// The command line's whole-read size is where reading whole stops: a file of exactly that size is
// read before the sink begins (its head is all of it), one byte more streams.
TEST(Pipeline, ReadsWholeUpToTheWholeReadSize) {
  TempDir dir;
  for (const std::size_t n : {convert::kWholeBytes, convert::kWholeBytes + 1}) {
    dir.Write("big.png", std::string(n, 'b'));
    Pipeline pipeline({convert::kWholeBytes, std::nullopt});
    Collect sink;
    Convert(pipeline, dir.At("big.png"), kPng, sink);
    EXPECT_TRUE(sink.ended);
    EXPECT_EQ(sink.head.size(), n == convert::kWholeBytes ? n : Pipeline::kReadBytes) << n;
  }
}

// A long file read by several workers, in pieces or whole, gives the same text as one read on
// one thread (in Base64: an SVG this long streams so too), at the length where the workers start
// and across a piece boundary. The bytes never repeat with the period of a piece, so a piece out of
// its place shows.
TEST(Pipeline, WorkersHandOverTheSameTextAsOneThread) {
  TempDir dir;
  const std::size_t at = convert::ParallelReading::kParallelBytes;
  std::string bytes(at + (std::size_t{3} << 20) + 2, '\0');
  std::uint64_t x = 88172645463325252ULL;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x);
  }
  const auto path = dir.Write("long.png", bytes);
  const struct {
    std::size_t n;
    const convert::Format& format;
  } cases[] = {{bytes.size(), kSvg}, {bytes.size(), kPng}, {at, kPng}};
  for (const auto& c : cases) {
    std::filesystem::resize_file(path, c.n);
    // Streamed in pieces, and read whole (each worker a stretch of the file).
    for (const std::size_t whole : {std::size_t{0}, convert::kWholeBytes}) {
      std::string one_thread;
      for (const int workers : {1, 4}) {
        const convert::ParallelReading reading(workers);
        Pipeline pipeline({whole, std::nullopt}, &reading);
        Collect sink;
        Convert(pipeline, dir.At("long.png"), c.format, sink);
        EXPECT_TRUE(sink.ended) << c.n << " " << workers << " " << whole;
        EXPECT_EQ(sink.input_length, c.n);
        EXPECT_GT(sink.text.size(), c.n);
        if (workers == 1) {
          one_thread = std::move(sink.text);
        } else {
          EXPECT_TRUE(sink.text == one_thread) << c.n << " " << c.format.prefix << " " << whole;
        }
      }
    }
  }
}

// An SVG read whole goes in the shorter form, rewritten first when the plan does; one that
// streams goes in Base64 as it is, never rewritten.
TEST(Pipeline, AnSvgTakesItsShorterFormWhenReadWhole) {
  TempDir dir;
  const std::string svg =
      "<svg>\n  <!-- a comment -->\n  <path d=\"M0 0 L10 10 L20 0 Z\"/>\n</svg>\n";
  dir.Write("a.svg", svg);
  dir.Write("wide.svg", "\xE5\x9B\xBE\xE7\x89\x87");
  dir.Write("bad.svg", "<svg>\n</g>\n");
  const std::string percent =
      "data:image/svg+xml,%3Csvg%3E%0A  %3C!-- a comment --%3E%0A  %3Cpath d=%22M0 0 L10 10 L20 0 "
      "Z%22/%3E%0A%3C/svg%3E%0A";
  // The rewrite drops the comment; on bad.svg it keeps the file as it is.
  const auto rewrite = [](const std::uint8_t* in, std::size_t n,
                          std::uint8_t* out) -> std::optional<std::size_t> {
    std::string text(in, in + n);
    const std::size_t comment = text.find("  <!-- a comment -->\n");
    if (comment == std::string::npos) return std::nullopt;
    text.erase(comment, 21);
    std::copy(text.begin(), text.end(), out);
    return text.size();
  };
  const struct {
    const char* name;
    std::size_t whole;
    bool rewrite;
    std::string text;
  } cases[] = {
      {"a.svg", 1 << 20, false, percent},
      {"a.svg", 1 << 20, true,
       "data:image/svg+xml,%3Csvg%3E%0A  %3Cpath d=%22M0 0 L10 10 L20 0 Z%22/%3E%0A%3C/svg%3E%0A"},
      {"a.svg", 0, false, "data:image/svg+xml;base64," + Base64(svg)},
      {"a.svg", 0, true, "data:image/svg+xml;base64," + Base64(svg)},
      {"wide.svg", 1 << 20, false, "data:image/svg+xml;base64,5Zu+54mH"},
      {"bad.svg", 1 << 20, true, "data:image/svg+xml,%3Csvg%3E%0A%3C/g%3E%0A"},
  };
  for (const auto& c : cases) {
    Pipeline pipeline({c.whole, std::nullopt});
    TestPlan plan;
    plan.choose = [](std::span<const std::uint8_t>) { return kSvg; };
    if (c.rewrite) plan.rewrite = rewrite;
    convert::UriEncoder encoding(plan);
    Collect sink;
    pipeline.ConvertFile(dir.At(c.name), encoding, sink);
    EXPECT_TRUE(sink.ended);
    EXPECT_EQ(sink.text, c.text) << c.name << " " << c.whole << " " << c.rewrite;
  }
}

// The format is chosen from the first bytes of what is converted, once, before the sink
// begins: the head is those bytes, all of a short input and at least a sniffer's worth of a long
// one, in both read modes; a chooser's refusal leaves the sink untouched.
TEST(Pipeline, ChoosesTheFormatFromTheBytesItConverts) {
  TempDir dir;
  const std::size_t piece = Pipeline::kReadBytes;
  for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
    for (const std::size_t n : {std::size_t{5}, std::size_t{4097}, piece + 1}) {
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
      dir.Write("in.png", bytes);
      Pipeline pipeline({whole, std::nullopt});
      Collect sink;
      int calls = 0;
      TestPlan plan;
      plan.choose = [&](std::span<const std::uint8_t> head) {
        ++calls;
        EXPECT_FALSE(sink.begun);
        // At least its first 4 KiB, and only bytes of the input's start.
        EXPECT_GE(head.size(), std::min(n, std::size_t{4096}));
        EXPECT_EQ(std::string(head.begin(), head.end()), bytes.substr(0, head.size()));
        return kSvg;
      };
      convert::UriEncoder encoding(plan);
      pipeline.ConvertFile(dir.At("in.png"), encoding, sink);
      EXPECT_EQ(calls, 1) << whole << " " << n;
      EXPECT_TRUE(sink.text.starts_with("data:image/svg+xml")) << whole << " " << n;
      EXPECT_TRUE(sink.ended);

      Collect refused;
      TestPlan refusing;
      refusing.choose = [](std::span<const std::uint8_t>) -> convert::Format {
        throw convert::Refusal{Message::UnknownContent, {}};
      };
      convert::UriEncoder refusing_encoding(refusing);
      EXPECT_EQ(
          RefusalOf([&] { pipeline.ConvertFile(dir.At("in.png"), refusing_encoding, refused); }),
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
  for (const auto& c : cases) {
    if (std::string_view(c.name) == "pseudo.png" && !have_pseudo) continue;
    for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
      Pipeline pipeline({whole, c.max_size});
      Collect sink;
      EXPECT_EQ(RefusalOf([&] { Convert(pipeline, dir.At(c.name), kPng, sink); }), c.refusal)
          << c.name;
      EXPECT_EQ(sink.begun, !c.refusal) << c.name;
      EXPECT_EQ(sink.ended, !c.refusal) << c.name;
    }
  }
}

// A sink for the workers that counts the buffers it hands out and gets back, and can be made to
// run out of them or to cut the file short once the conversion has begun.
class Pieces final : public convert::Sink {
 public:
  void Begin(const convert::Format&, std::optional<std::uint64_t>) override {
    if (on_begin) on_begin();
  }
  std::uint8_t* Room(std::size_t n) override {
    room_.resize(n);
    return room_.data();
  }
  void Filled(std::size_t) override {}
  void End() override { ended = true; }
  std::uint8_t* TakePiece() override {
    std::lock_guard lock(mutex_);
    if (taken == most) throw std::bad_alloc();
    ++taken;
    buffers_.emplace_back(kMostRoom);
    return buffers_.back().data();
  }
  void PutPiece(std::uint8_t*, std::size_t) override {
    std::lock_guard lock(mutex_);
    ++given_back;
  }
  void DropPiece(std::uint8_t*) noexcept override {
    std::lock_guard lock(mutex_);
    ++given_back;
  }

  std::function<void()> on_begin;
  int most = 1 << 30;
  int taken = 0, given_back = 0;
  bool ended = false;

 private:
  std::mutex mutex_;
  std::vector<std::uint8_t> room_;
  std::deque<std::vector<std::uint8_t>> buffers_;
};

// When the workers cannot go on (no buffer left, a piece whose read fails, no thread to start),
// the conversion ends with the right refusal, and every buffer taken has been handed back.
TEST(Pipeline, WorkersThatFailGiveEveryPieceBack) {
  TempDir dir;
  const std::size_t n = convert::ParallelReading::kParallelBytes + (std::size_t{20} << 20);
  const auto path = dir.Write("long.png", std::string(n, 'x'));
  const convert::ParallelReading reading(4);
  const auto convert_with = [&](Pieces& sink) {
    Pipeline pipeline({0, std::nullopt}, &reading);
    return RefusalOf([&] { Convert(pipeline, dir.At("long.png"), kPng, sink); });
  };

  Pieces starved;
  starved.most = 3;  // fewer than the pieces: the fourth is never to be had
  EXPECT_EQ(convert_with(starved), Message::OutOfMemory);
  EXPECT_EQ(starved.taken, 3);

  Pieces cut;
  cut.on_begin = [&] { std::filesystem::resize_file(path, n / 2); };
  EXPECT_EQ(convert_with(cut), Message::Changed);
  std::filesystem::resize_file(path, n);

  for (const Pieces* sink : {&starved, &cut}) {
    EXPECT_EQ(sink->given_back, sink->taken);
    EXPECT_FALSE(sink->ended);
  }
}

// A sink with one place for all of its text: the workers write their pieces in there, and it
// is handed over by Filled alone. The text is what a sink given pieces gets; a file cut while
// they read never completes.
class OnePlace final : public convert::Sink {
 public:
  void Begin(const convert::Format& format, std::optional<std::uint64_t> length) override {
    text.assign(format.prefix);
    text.resize(format.prefix.size() + static_cast<std::size_t>(*length / 3 * 4 + 4));
    at = format.prefix.size();
    if (on_begin) on_begin();
  }
  std::uint8_t* Room(std::size_t /*n*/) override {
    return reinterpret_cast<std::uint8_t*>(text.data() + at);
  }
  void Filled(std::size_t n) override { at += n; }
  void End() override {
    ended = true;
    text.resize(at);
  }
  std::uint8_t* Place(std::size_t n) override {
    placed = n <= text.size() - at;
    return placed ? reinterpret_cast<std::uint8_t*>(text.data() + at) : nullptr;
  }
  std::uint8_t* TakePiece() override {
    ++taken;
    return Sink::TakePiece();
  }

  std::function<void()> on_begin;
  std::string text;
  std::size_t at = 0;
  bool placed = false, ended = false;
  int taken = 0;
};

TEST(Pipeline, WorkersWriteTheirPiecesInPlaceIntoASinkWithOnePlace) {
  TempDir dir;
  const std::size_t n = convert::ParallelReading::kParallelBytes + (std::size_t{7} << 20) + 1;
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 13);
  const auto path = dir.Write("long.png", bytes);
  const convert::ParallelReading reading(4);
  Pipeline pipeline({0, std::nullopt}, &reading);
  OnePlace sink;
  Convert(pipeline, dir.At("long.png"), kPng, sink);
  EXPECT_TRUE(sink.placed);
  EXPECT_EQ(sink.taken, 0);
  EXPECT_TRUE(sink.ended);
  EXPECT_TRUE(sink.text == std::string(kPng.prefix) + Base64(bytes));

  OnePlace cut;
  cut.on_begin = [&] { std::filesystem::resize_file(path, n / 2); };
  EXPECT_EQ(RefusalOf([&] { Convert(pipeline, dir.At("long.png"), kPng, cut); }), Message::Changed);
  EXPECT_FALSE(cut.ended);
}

// A transform that takes its input in order, as the data URI's decoding does: each byte plus
// one, through Feed, refusing once it has taken `refuse_after` bytes.
class InOrder final : public convert::Transform {
 public:
  void Start(const std::uint8_t*, std::size_t, std::optional<std::uint64_t> length,
             convert::Sink& sink) override {
    sink.Begin(convert::kDecodedBytes, length);
  }
  void Feed(const std::uint8_t* in, std::size_t n, convert::Sink& sink) override {
    if (taken + n > refuse_after) throw convert::Refusal{Message::BadByte, {}};
    taken += n;
    ++feeds;
    for (std::size_t at = 0; at < n;) {
      const std::size_t piece = std::min(n - at, convert::Sink::kMostRoom);
      std::uint8_t* out = sink.Room(piece);
      for (std::size_t i = 0; i < piece; ++i) out[i] = static_cast<std::uint8_t>(in[at + i] + 1);
      sink.Filled(piece);
      at += piece;
    }
  }
  void Finish(convert::Sink&) override {}

  std::size_t taken = 0, refuse_after = SIZE_MAX;
  int feeds = 0;
};

// A long file whose transform takes it in order is read ahead by the workers, piece by piece,
// and transformed in order on this thread: the same output as on one thread, at the length
// where the workers start and past a piece boundary; a file cut meanwhile, and a transform
// that refuses part way, end it with their refusal and no end.
TEST(Pipeline, WorkersReadAheadForATransformThatTakesItsInputInOrder) {
  TempDir dir;
  const std::size_t start = convert::ParallelReading::kParallelBytes;
  const std::size_t longest = start + 3 * convert::ParallelReading::kAheadBytes + 5;
  std::string bytes(longest, '\0');
  for (std::size_t i = 0; i < longest; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
  const auto path = dir.Write("long.bin", bytes);
  std::string want = bytes;
  for (char& c : want) c = static_cast<char>(c + 1);
  for (const std::size_t n : {start, longest}) {
    dir.Write("long.bin", bytes.substr(0, n));
    for (const int workers : {1, 4}) {
      SCOPED_TRACE(std::to_string(n) + " bytes on " + std::to_string(workers));
      const convert::ParallelReading reading(workers);
      Pipeline pipeline({0, std::nullopt}, &reading);
      Collect sink;
      InOrder transform;
      pipeline.ConvertFile(dir.At("long.bin"), transform, sink);
      EXPECT_TRUE(sink.ended);
      EXPECT_EQ(transform.taken, n);
      EXPECT_TRUE(sink.text == want.substr(0, n));
      if (workers == 4) {
        EXPECT_LE(transform.feeds, 2 + static_cast<int>(n / convert::ParallelReading::kAheadBytes));
      }
    }
  }
  const convert::ParallelReading reading(4);
  Pipeline pipeline({0, std::nullopt}, &reading);
  InOrder refusing;
  refusing.refuse_after = longest / 2;
  Collect refused;
  EXPECT_EQ(RefusalOf([&] { pipeline.ConvertFile(dir.At("long.bin"), refusing, refused); }),
            Message::BadByte);
  EXPECT_FALSE(refused.ended);
  InOrder cutting;
  Collect cut;
  // Cut once the first piece has been taken: the workers have read ahead, the rest is short.
  struct Cutter final : convert::Sink {
    Collect* inner;
    std::filesystem::path file;
    bool done = false;
    void Begin(const convert::Format& f, std::optional<std::uint64_t> l) override {
      inner->Begin(f, l);
    }
    std::uint8_t* Room(std::size_t n) override { return inner->Room(n); }
    void Filled(std::size_t n) override {
      inner->Filled(n);
      if (!done) std::filesystem::resize_file(file, longest / 2);
      done = true;
    }
    void End() override { inner->End(); }
    std::size_t longest = 0;
  } cutter;
  cutter.inner = &cut;
  cutter.file = path;
  cutter.longest = longest;
  EXPECT_EQ(RefusalOf([&] { pipeline.ConvertFile(dir.At("long.bin"), cutting, cutter); }),
            Message::Changed);
  EXPECT_FALSE(cut.ended);
}

// With no address space left for a thread's stack, no worker starts: the pipeline says it is out
// of memory rather than waiting for pieces no one makes. Run in a fresh process (the thread-safe
// death test runs the test again in one), where no thread has left a stack to reuse.
TEST(Pipeline, NoWorkerThatStartsIsOutOfMemory) {
#if !defined(__unix__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs setrlimit, and an allocator that may fail";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  dir.Write("long.png", std::string(convert::ParallelReading::kParallelBytes, 'x'));
  const auto run = [&] {
    const convert::ParallelReading reading(4);
    Pipeline pipeline({0, std::nullopt}, &reading);
    Pieces sink;
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlimit tight{};
    getrlimit(RLIMIT_AS, &tight);
    tight.rlim_cur = pages * 4096 + (std::size_t{2} << 20);
    setrlimit(RLIMIT_AS, &tight);
    const auto refusal = RefusalOf([&] { Convert(pipeline, dir.At("long.png"), kPng, sink); });
    std::exit(refusal == Message::OutOfMemory && sink.taken == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
#endif
}

// A file rewritten while it is read in pieces (its times moved, as any write moves them) is
// refused at its end and never completes, whether its pieces are transformed apart or in
// order; read whole, it is refused before the sink begins.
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
  struct Outcome {
    std::optional<Message> refusal;
    bool begun, ended;
  };
  std::vector<Outcome> outcomes;
  // Streamed on one thread, read whole, streamed by four workers and read whole by them.
  for (const auto& [whole, workers] :
       {std::pair{std::size_t{0}, 1}, std::pair{std::size_t{128} << 20, 1},
        std::pair{std::size_t{0}, 4}, std::pair{std::size_t{128} << 20, 4}}) {
    const convert::ParallelReading reading(workers);
    Pipeline pipeline({whole, std::nullopt}, &reading);
    Collect sink;
    const auto refusal = RefusalOf([&] { Convert(pipeline, dir.At("moving.png"), kPng, sink); });
    outcomes.push_back({refusal, sink.begun, sink.ended});
  }
  {
    // Read ahead by four workers for a transform that takes it in order.
    const convert::ParallelReading reading(4);
    Pipeline pipeline({0, std::nullopt}, &reading);
    Collect sink;
    InOrder in_order;
    const auto refusal =
        RefusalOf([&] { pipeline.ConvertFile(dir.At("moving.png"), in_order, sink); });
    outcomes.push_back({refusal, sink.begun, sink.ended});
  }
  done = true;
  toucher.join();
  EXPECT_EQ(outcomes[0].refusal, Message::Changed);
  EXPECT_TRUE(outcomes[0].begun);  // streamed: the sink had part of it
  EXPECT_FALSE(outcomes[0].ended);
  EXPECT_EQ(outcomes[1].refusal, Message::Changed);
  EXPECT_FALSE(outcomes[1].begun);  // read whole: nothing was handed over
  EXPECT_EQ(outcomes[2].refusal, Message::Changed);
  EXPECT_TRUE(outcomes[2].begun);
  EXPECT_FALSE(outcomes[2].ended);
  EXPECT_EQ(outcomes[3].refusal, Message::Changed);
  EXPECT_FALSE(outcomes[3].begun);
  EXPECT_EQ(outcomes[4].refusal, Message::Changed);
  EXPECT_TRUE(outcomes[4].begun);
  EXPECT_FALSE(outcomes[4].ended);
}

}  // namespace
