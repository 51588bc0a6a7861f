// The names vellumix-cli writes into its output shapes: a file's name as a CSS identifier and as
// a JSON string, and the name a rule takes after its file. Then the lines themselves, written to
// real pipes, sockets and files as the read pipeline hands them over: the line of an input read
// whole on this thread as it is made (a short one in one call at its end), a streamed one through
// the writer in pieces and everything after it behind it, the exact
// bytes of each shape, a cut line without its end, a failed output thrown and told once, and the
// pieces of several workers in order.
#include "cli/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "convert/formats.h"
#include "tests/cli/output_ends.h"

namespace {

TEST(Output, CssIdentifiersAreSerializedAsCssomDoes) {
  const struct {
    std::u16string_view text;
    const char* identifier;
  } cases[] = {
      {u"logo", "logo"},
      {u"Logo_2-x", "Logo_2-x"},
      {u"1logo", "\\31 logo"},  // a leading digit
      {u"-1", "-\\31 "},        // a digit after a leading '-'
      {u"--1", "--1"},
      {u"-", "\\-"},  // a lone '-'
      {u"-a", "-a"},
      {u"_", "_"},
      {u"my logo", "my\\ logo"},
      {u"a\"b'c", "a\\\"b\\'c"},
      {u"a.b", "a\\.b"},
      {u"a\\b", "a\\\\b"},
      {u"a{b}", "a\\{b\\}"},
      {u"图标", "图标"},              // non-ASCII as it is
      {u"\U0001F600", "\U0001F600"},  // outside the BMP, from its surrogate pair
      {u"a\tb\x7F", "a\\9 b\\7f "},   // control characters as code points
      {u"\x1F", "\\1f "},
      {std::u16string_view(u"a\0b", 3), "a\uFFFDb"},  // NUL
      {u"a\xDCFF", "a\\ff "},                         // a byte no character spells
      {u"\xDC80x", "\\80 x"},
      {u"a\xD800", "a\uFFFD"},  // another lone surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::CssIdentifier(c.text), c.identifier) << c.identifier;
  }
}

TEST(Output, JsonStringsEscapeWhatJsonNeedsAndLoneSurrogates) {
  const struct {
    std::u16string_view text;
    const char* json;
  } cases[] = {
      {u"a.png", "\"a.png\""},
      {u"", "\"\""},
      {u"say \"hi\".png", "\"say \\\"hi\\\".png\""},
      {u"C:\\x.png", "\"C:\\\\x.png\""},
      {u"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
      {std::u16string_view(u"\0\x1F\x7F", 3), "\"\\u0000\\u001f\x7F\""},
      {u"/ 图 片.gif", "\"/ 图 片.gif\""},
      {u"\U0001F600", "\"\U0001F600\""},
      {u"n\xDCFFx", "\"n\\udcffx\""},  // surrogateescape
      {u"\xDC80", "\"\\udc80\""},
      {u"\xD83D", "\"\\ud83d\""},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::JsonString(c.text), c.json) << c.json;
}

TEST(Output, RulesAreNamedAfterTheFileWithoutItsLastExtension) {
  const struct {
    const char* path;
    std::u16string_view base;
  } cases[] = {
      {"icons/logo.png", u"logo"}, {"logo", u"logo"}, {"a.tar.gz", u"a.tar"},
      {"dir.d/x", u"x"},           {".png", u""},     {"logo.", u"logo"},
  };
  for (const auto& c : cases) {
    const std::string s = c.path;
    const platform::Path path =
        platform::Path::FromNative(platform::Path::Native(s.begin(), s.end()));
    EXPECT_EQ(cli::RuleBaseName(path), c.base) << c.path;
  }
}

using cli::LineOutput;
using cli::Shape;
using cli::Wrapping;

constexpr convert::Format kPng{"png", "data:image/png;base64,"};

// The first bytes of a PNG file of this size.
std::string PngHead(std::uint32_t width, std::uint32_t height) {
  std::string head = "\x89PNG\r\n\x1a\n";
  for (const std::uint32_t v : {std::uint32_t{13}, std::uint32_t{0x49484452}, width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) head += static_cast<char>(v >> shift & 0xFF);
  }
  return head + std::string("\x08\x06\0\0\0", 5);
}

// Over three quarters of a piece, so that the next part needs a new one.
constexpr std::size_t kPart = (std::size_t{3} << 20) + 5;

// One input as the read pipeline hands it to the sink.
struct Line {
  std::string name;                     // NewLine's
  std::optional<std::uint64_t> length;  // the input's, when it is known
  std::string text;
  std::string head = {};     // the input's first bytes, for its size
  std::size_t part = kPart;  // how much text each Room takes
  convert::Format format = kPng;
};

// Head, Begin and the text in parts of Room, but not End.
void Start(LineOutput& out, const Line& line) {
  out.NewLine(line.name);
  if (!line.head.empty()) {
    out.Head(reinterpret_cast<const std::uint8_t*>(line.head.data()), line.head.size());
  }
  out.Begin(line.format, line.length);
  for (std::size_t at = 0; at < line.text.size();) {
    const std::size_t n = std::min(line.part, line.text.size() - at);
    std::memcpy(out.Room(n), line.text.data() + at, n);
    out.Filled(n);
    at += n;
  }
}

void Write(LineOutput& out, const Line& line) {
  Start(out, line);
  out.End();
}

std::string Replaced(std::string pattern, const std::string& name, const std::string& uri) {
  for (const auto& [from, to] :
       {std::pair{std::string("%N"), name}, std::pair{std::string("%U"), uri}}) {
    for (std::size_t at = pattern.find(from); at != std::string::npos;
         at = pattern.find(from, at)) {
      pattern.replace(at, from.size(), to);
      at += to.size();
    }
  }
  return pattern;
}

TEST(LineOutput, EachShapeGivesTheSameBytesWhetherItsLinesAreWrittenDirectOrThroughTheWriter) {
  const struct {
    const char* name;
    Wrapping wrapping;
    Shape shape;
    const char* first;  // a line whose header gives 16x9; %N is its name, %U its data URI
    const char* next;   // a line with no header: no size
    const char* close;  // what CloseObject adds
  } cases[] = {
      {"plain", Wrapping::None, {}, "%U\n", "%U\n", ""},
      {"css", Wrapping::Css, {}, "url(\"%U\")\n", "url(\"%U\")\n", ""},
      {"html",
       Wrapping::Html,
       {},
       "<img src=\"%U\" alt=\"\">\n",
       "<img src=\"%U\" alt=\"\">\n",
       ""},
      {"html size",
       Wrapping::Html,
       {.size = true},
       "<img src=\"%U\" width=\"16\" height=\"9\" alt=\"\">\n",
       "<img src=\"%U\" alt=\"\">\n",
       ""},
      {"rule",
       Wrapping::Css,
       {.rule = true},
       ".%N { background-image: url(\"%U\"); }\n",
       ".%N { background-image: url(\"%U\"); }\n",
       ""},
      {"rule size",
       Wrapping::Css,
       {.rule = true, .size = true},
       ".%N { background-image: url(\"%U\"); width: 16px; height: 9px; }\n",
       ".%N { background-image: url(\"%U\"); }\n",
       ""},
      {"raw", Wrapping::None, {.raw = true}, "%U\n", "%U\n", ""},
      {"json", Wrapping::None, {.json = true}, "{\n  %N: \"%U\"", ",\n  %N: \"%U\"", "\n}\n"},
      {"json raw",
       Wrapping::None,
       {.json = true, .raw = true},
       "{\n  %N: \"%U\"",
       ",\n  %N: \"%U\"",
       "\n}\n"},
  };
  for (const auto& c : cases) {
    const std::string names[] = {c.shape.json ? "\"s.png\"" : "s",
                                 c.shape.json ? "\"t.png\"" : "t"};
    const std::string prefix = c.shape.raw ? "" : std::string(kPng.prefix);
    // Both lines short; or a first one too long to be written in one call, after which the
    // second, short as it is, goes through the writer too.
    for (const bool long_first : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (long_first ? ", long first line" : ", short lines"));
      const Line lines[] = {
          {names[0], std::nullopt, ends::Text("first", long_first ? std::size_t{9} << 20 : 40),
           PngHead(16, 9)},
          {names[1], std::nullopt, ends::Text("second", 30), {}, 7},
      };
      ends::Pipe pipe;
      pipe.Drain();
      {
        LineOutput out(c.wrapping, pipe.handle(), c.shape);
        for (int i = 0; i < 2; ++i) {
          Line line = lines[i];
          if (line.text.size() < LineOutput::kDirectBytes) line.length = line.text.size();
          Write(out, line);
          EXPECT_EQ(out.size_missing(), c.shape.size && i == 1) << i;
        }
        if (c.shape.json) out.CloseObject();
        EXPECT_TRUE(out.Finish());
      }
      const std::string want = Replaced(c.first, names[0], prefix + lines[0].text) +
                               Replaced(c.next, names[1], prefix + lines[1].text) + c.close;
      EXPECT_TRUE(ends::Same(pipe.Close(), want));
    }
  }
}

TEST(LineOutput, AJsonObjectWithNoLinesIsEmpty) {
  ends::Pipe pipe;
  pipe.Drain();
  {
    LineOutput out(Wrapping::None, pipe.handle(), {.json = true});
    out.CloseObject();
    EXPECT_TRUE(out.Finish());
  }
  EXPECT_EQ(pipe.Close(), "{}\n");
}

TEST(LineOutput, AShortLineIsPutTogetherAndWrittenInOneCallAtItsEnd) {
  const struct {
    const char* name;
    Wrapping wrapping;
    Shape shape;
    std::vector<std::string> writes;
  } cases[] = {
      {"css",
       Wrapping::Css,
       {},
       {"url(\"data:image/png;base64,one abcdefghijklmnopqrstuvwxyz\")\n",
        "url(\"data:image/png;base64,two abcdefghijklmnopqrstuvwxyz\")\n"}},
      {"json",
       Wrapping::None,
       {.json = true},
       {"{\n  \"a\": \"data:image/png;base64,one abcdefghijklmnopqrstuvwxyz\"",
        ",\n  \"b\": \"data:image/png;base64,two abcdefghijklmnopqrstuvwxyz\"", "\n}\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends::Packets packets;  // one message per write
    {
      LineOutput out(c.wrapping, packets.handle(), c.shape);
      for (const auto& [name, tag] : {std::pair{"\"a\"", "one "}, std::pair{"\"b\"", "two "}}) {
        const std::string text = ends::Text(tag, 30);
        Start(out, {name, text.size(), text, {}, 7});
        EXPECT_FALSE(out.line_open()) << "nothing of the line is out before its end";
        out.End();
        EXPECT_TRUE(out.line_open());
      }
      if (c.shape.json) out.CloseObject();
      EXPECT_TRUE(out.Finish());
    }
    EXPECT_EQ(packets.Close(), c.writes);
  }
}

// The line of an input read whole goes out on this thread as it is made: in one write when all
// of it fits in kDirectBytes, else in writes of at most kDirectBytes as its pieces come, the
// first before the text has ended once the text passes what one write holds. These lines have
// the longest end a size gives, and their names and prefixes are such that the longest that
// fits is exactly kDirectBytes long.
TEST(LineOutput, AWholeInputsLineGoesOutAsItIsMadeInWritesOfAtMostDirectBytes) {
  const std::string head = PngHead(2147483647, 2147483647);  // the most digits a side has
  const struct {
    const char* name;
    Wrapping wrapping;
    Shape shape;
    convert::Format format;
    std::string line_name;
    std::string start, end;
  } shapes[] = {
      {"html size",
       Wrapping::Html,
       {.size = true},
       {"ico", "data:image/vnd.microsoft.icon;base64,"},
       "",
       "<img src=\"",
       "\" width=\"2147483647\" height=\"2147483647\" alt=\"\">\n"},
      {"rule size",
       Wrapping::Css,
       {.rule = true, .size = true},
       kPng,
       "logo2x",
       ".logo2x { background-image: url(\"",
       "\"); width: 2147483647px; height: 2147483647px; }\n"},
  };
  for (const auto& s : shapes) {
    const std::size_t fixed = s.start.size() + s.format.prefix.size() + s.end.size();
    const std::size_t most = (LineOutput::kDirectBytes - fixed) / 4 * 3;  // the longest that fits
    const struct {
      const char* name;
      std::uint64_t length;
      std::size_t text;
      bool out_before_end;  // part of the line is written before End
    } cases[] = {
        {"fits", most, convert::MostText(convert::Encoding::Base64, most), false},
        {"one byte more: the end in a write of its own", most + 1,
         convert::MostText(convert::Encoding::Base64, most + 1), false},
        {"the text longer than one write", most * 2,
         convert::MostText(convert::Encoding::Base64, most * 2), true},
        {"the longest input read whole", convert::kWholeBytes,
         convert::MostText(convert::Encoding::Base64, convert::kWholeBytes), true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(s.name) + ", " + c.name);
      const std::string text = ends::Text("text", c.text);
      const std::string want = s.start + std::string(s.format.prefix) + text + s.end;
      const bool fits = want.size() <= LineOutput::kDirectBytes;
      if (c.length == most) {
        ASSERT_EQ(want.size(), LineOutput::kDirectBytes);
      }
      ends::Packets packets;  // one message per write
      {
        LineOutput out(s.wrapping, packets.handle(), s.shape);
        Start(out, {s.line_name, c.length, text, head, 4096, s.format});
        EXPECT_EQ(out.line_open(), c.out_before_end);
        out.End();
        EXPECT_TRUE(out.line_open());
        EXPECT_TRUE(out.Finish());
      }
      const std::vector<std::string> writes = packets.Close();
      std::string all;
      for (const std::string& w : writes) {
        EXPECT_LE(w.size(), LineOutput::kDirectBytes);
        all += w;
      }
      EXPECT_EQ(writes.size() == 1, fits) << writes.size() << " writes";
      EXPECT_TRUE(ends::Same(all, want));
    }
  }
}

// An input of unknown length, or longer than is read whole, goes through the writer, which is
// handed the start of its line at once.
TEST(LineOutput, ALineOfAStreamedInputGoesThroughTheWriter) {
  for (const std::optional<std::uint64_t> length :
       {std::optional<std::uint64_t>(), std::optional(std::uint64_t{convert::kWholeBytes} + 1)}) {
    SCOPED_TRACE(length ? "longer than is read whole" : "length unknown");
    ends::OutFile file;
    {
      LineOutput out(Wrapping::Css, file.handle());
      Start(out, {"", length, "some text"});
      EXPECT_TRUE(out.line_open());
      out.End();
      EXPECT_TRUE(out.Finish());
    }
    EXPECT_EQ(file.Text(), "url(\"data:image/png;base64,some text\")\n");
  }
}

// Had a short line after a long one been written directly, it would have waited for the pipe
// itself, or worse, gone out in the middle of the long one.
TEST(LineOutput, LinesAndTextAfterALongLineAreQueuedBehindIt) {
  ends::Pipe pipe;  // not read until everything is handed over
  const std::string long_text = ends::Text("long", std::size_t{3} << 19);
  {
    LineOutput out(Wrapping::None, pipe.handle(), {.json = true});
    std::atomic<bool> handed{false};
    std::thread producer([&] {
      Write(out, {"\"a\"", std::nullopt, long_text});
      Write(out, {"\"b\"", 5, "short"});
      out.CloseObject();
      handed = true;
    });
    EXPECT_TRUE(ends::WaitFor([&] { return handed.load(); }, std::chrono::seconds(10)))
        << "a short line or the object's end waited for the output";
    pipe.Drain();
    producer.join();
    EXPECT_TRUE(out.Finish());
  }
  EXPECT_TRUE(ends::Same(pipe.Close(), "{\n  \"a\": \"data:image/png;base64," + long_text +
                                           "\",\n  \"b\": \"data:image/png;base64,short\"\n}\n"));
}

TEST(LineOutput, ACutLineIsHandedOverAsFarAsItGotWithoutItsEnd) {
  const std::string long_text = ends::Text("cut later", LineOutput::kDirectBytes * 2);
  const struct {
    const char* name;
    std::optional<std::uint64_t> length;
    std::string text;
    bool open;        // part of the line was out before the cut
    std::string out;  // what the cut line leaves
  } cases[] = {
      {"short: nothing was out", 20, "cut here", false, ""},
      {"read whole, past one write", convert::kWholeBytes, long_text, true,
       "<img src=\"data:image/png;base64," + long_text},
      {"through the writer", std::nullopt, "cut here", true,
       "<img src=\"data:image/png;base64,cut here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends::Pipe pipe;
    pipe.Drain();
    {
      LineOutput out(Wrapping::Html, pipe.handle());
      Write(out, {"", 4, "done"});
      Start(out, {"", c.length, c.text, {}, 4096});
      EXPECT_EQ(out.line_open(), c.open);
      out.Abandon();
      EXPECT_TRUE(out.Finish());
    }
    EXPECT_TRUE(
        ends::Same(pipe.Close(), "<img src=\"data:image/png;base64,done\" alt=\"\">\n" + c.out));
  }
}

// Calls f until it throws WriteFailed, ten times at most; true when it did. With three buffers
// the failure is known before a fifth piece is asked for.
bool RefusedWithin(const std::function<void()>& f) {
  for (int i = 0; i < 10; ++i) {
    try {
      f();
    } catch (const LineOutput::WriteFailed&) {
      return true;
    }
  }
  return false;
}

TEST(LineOutput, AFailedOutputThrowsWriteFailedAndIsToldOnceByFinish) {
  const std::string told = "vellumix-cli: write error: " + ends::ClosedPipeReason() + "\n";
  const struct {
    const char* name;
    Shape shape;
    std::function<void(LineOutput&)> write;
  } cases[] = {
      {"short line",
       {},
       [](LineOutput& out) {
         Start(out, {"", 4, "text"});
         EXPECT_THROW(out.End(), LineOutput::WriteFailed);
         EXPECT_TRUE(out.line_open());
         out.Abandon();
       }},
      {"text between lines", {.json = true}, [](LineOutput& out) { out.CloseObject(); }},
      {"long line",
       {},
       [](LineOutput& out) {
         Start(out, {"", std::nullopt, "text"});
         EXPECT_TRUE(RefusedWithin([&] {
           out.Room(LineOutput::kPieceBytes);
           out.Filled(LineOutput::kPieceBytes);
         }));
         EXPECT_TRUE(out.line_open());
         out.Abandon();
       }},
      {"workers' pieces",
       {},
       [](LineOutput& out) {
         Start(out, {"", std::nullopt, ""});
         EXPECT_TRUE(RefusedWithin([&] { out.PutPiece(out.TakePiece(), 10); }));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends::Pipe pipe;
    pipe.CloseReader();
    const std::string said = ends::ErrorsOf([&] {
      LineOutput out(Wrapping::Css, pipe.handle(), c.shape);
      c.write(out);
      EXPECT_FALSE(out.Finish());
    });
    EXPECT_EQ(said, told);
  }
}

std::string PieceText(int n) {
  return ends::Text("[piece " + std::to_string(n) + "]",
                    1 + (n * 40009) % (std::size_t{256} << 10));
}

// As the parallel read has it: workers take pieces and fill them at once, the calling thread puts
// them in the text's order after its own text, and a piece whose text is not wanted is dropped
// by the worker.
TEST(LineOutput, PiecesFilledByWorkersComeOutInTheOrderTheyArePut) {
  constexpr int kWorkers = 4;
  constexpr int kPieces = 40;
  ends::Pipe pipe;
  pipe.Drain();
  std::string want = "data:image/png;base64,head;";
  {
    LineOutput out(Wrapping::None, pipe.handle(), {}, kWorkers);
    Start(out, {"", std::nullopt, "head;"});
    struct Filled {
      bool ready = false;
      std::uint8_t* piece = nullptr;  // null when dropped
      std::size_t n = 0;
    };
    std::vector<Filled> filled(kPieces);
    std::mutex mutex;
    std::condition_variable ready;
    int next = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
      workers.emplace_back([&] {
        for (;;) {
          // The piece before its number, so that the lowest number not put always has one.
          std::uint8_t* piece = out.TakePiece();
          int n;
          {
            std::lock_guard lock(mutex);
            n = next < kPieces ? next++ : -1;
          }
          if (n < 0) {
            out.DropPiece(piece);
            return;
          }
          const std::string text = PieceText(n);
          std::memcpy(piece, text.data(), text.size());
          const bool dropped = n % 5 == 3;
          if (dropped) out.DropPiece(piece);
          {
            std::lock_guard lock(mutex);
            filled[n] = {true, dropped ? nullptr : piece, text.size()};
          }
          ready.notify_all();
        }
      });
    }
    for (int n = 0; n < kPieces; ++n) {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return filled[n].ready; });
      const Filled f = filled[n];
      lock.unlock();
      if (f.piece == nullptr) continue;
      out.PutPiece(f.piece, f.n);
      want += PieceText(n);
    }
    for (std::thread& worker : workers) worker.join();
    std::memcpy(out.Room(5), "tail;", 5);
    out.Filled(5);
    out.End();
    EXPECT_TRUE(out.Finish());
  }
  want += "tail;\n";
  EXPECT_TRUE(ends::Same(pipe.Close(), want));
}

// One piece for each worker and one being written, three at the least and six at the most, so
// that what the pieces take stays within bounds at any count of threads.
TEST(LineOutput, WorkersTakeAtMostTheirShareOfPieces) {
  const struct {
    int workers;
    int pieces;
  } cases[] = {{1, 3}, {3, 4}, {8, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workers);
    ends::Pipe pipe;
    pipe.Drain();
    LineOutput out(Wrapping::None, pipe.handle(), {}, c.workers);
    Start(out, {"", std::nullopt, ""});
    std::vector<std::uint8_t*> taken;
    std::atomic<bool> all{false};
    std::thread taker([&] {
      for (int i = 0; i < c.pieces; ++i) taken.push_back(out.TakePiece());
      all = true;
    });
    ends::Await([&] { return all.load(); }, "TakePiece while fewer pieces than the share were out");
    taker.join();
    std::atomic<bool> got{false};
    std::uint8_t* more = nullptr;
    std::thread waiter([&] {
      more = out.TakePiece();
      got = true;
    });
    ends::ShowBlocked();
    EXPECT_FALSE(got) << "a piece more than " << c.pieces;
    out.DropPiece(taken.back());
    taken.pop_back();
    ends::Await([&] { return got.load(); }, "TakePiece once a piece was dropped");
    waiter.join();
    taken.push_back(more);
    for (std::uint8_t* piece : taken) out.DropPiece(piece);
    out.End();
    EXPECT_TRUE(out.Finish());
  }
}

}  // namespace
