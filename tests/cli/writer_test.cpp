// The writer thread and the output stream over real pipes, sockets and files: pieces and texts go
// out in the order they are queued from any thread, in as many calls as there are pieces; only
// `buffers` of them are out at once, and a place comes back when one is written, returned or
// cannot be allocated; after a failed write nothing more goes out, and the failure is told once;
// pages handed to a standard-output pipe are never filled again.
#include "cli/writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/cli/output_ends.h"

namespace {

using cli::OutputStream;
using cli::Writer;

void Copy(std::uint8_t* to, const std::string& text) {
  std::memcpy(to, text.data(), text.size());
}

// Copies the text into a buffer from Acquire and queues it.
void SubmitText(Writer& writer, std::uint8_t* buffer, const std::string& text) {
  Copy(buffer, text);
  writer.Submit(buffer, text.size());
}

// "<t.i>" and the like, which says what wrote a text.
std::string Tag(char open, int t, int i, char close) {
  std::string tag(1, open);
  tag += std::to_string(t);
  tag += '.';
  tag += std::to_string(i);
  tag += close;
  return tag;
}

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(Writer, PiecesAndTextsGoOutInTheOrderTheyAreQueuedFromEveryThread) {
  constexpr std::size_t kPiece = 4096;
  ends::Pipe pipe;
  pipe.Drain();
  std::string expected;
  {
    platform::StdOut out(pipe.handle());
    Writer writer(out, kPiece, 3);
    std::mutex order;  // a piece's Submit and its place in `expected` are one step
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 60; ++i) {
          std::uint8_t* buffer = writer.Acquire();
          ASSERT_NE(buffer, nullptr);
          // From one byte to the whole buffer; filled before the lock, as a worker does.
          const std::string text =
              ends::Text(Tag('<', t, i, '>'), 1 + (t * 997 + i * 613) % kPiece);
          Copy(buffer, text);
          std::lock_guard lock(order);
          writer.Submit(buffer, text.size());
          expected += text;
          if (i % 7 == t) {
            const std::string put = Tag('[', t, i, ']');
            writer.Put(put);
            expected += put;
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(writer.Drain());
  }
  EXPECT_TRUE(ends::Same(pipe.Close(), expected));
}

TEST(Writer, AcquireWaitsWhileEveryBufferIsOutAndGoesOnWhenOneIsWritten) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;  // many times what the pipe holds
  ends::Pipe pipe;                                      // not read yet
  const std::string first = ends::Text("first", kPiece);
  {
    platform::StdOut out(pipe.handle());
    Writer writer(out, kPiece, 2);
    // Written until the pipe is full, then its write waits for the reader.
    SubmitText(writer, writer.Acquire(), first);
    std::uint8_t* held = writer.Acquire();  // a buffer being filled counts as one out
    std::atomic<bool> got{false};
    std::uint8_t* third = nullptr;
    std::thread waiter([&] {
      third = writer.Acquire();
      got = true;
    });
    ends::ShowBlocked();
    EXPECT_FALSE(got) << "a third buffer while two were out";
    pipe.Drain();
    ends::Await([&] { return got.load(); }, "Acquire once a piece was written");
    waiter.join();
    ASSERT_NE(third, nullptr);
    SubmitText(writer, held, "second;");
    SubmitText(writer, third, "third;");
    EXPECT_TRUE(writer.Drain());
  }
  EXPECT_TRUE(ends::Same(pipe.Close(), first + "second;third;"));
}

// One thread filling pieces asks for at most a few at once, though the writer has more for
// workers: it waits while that many are out, and a caller with no such limit still gets one.
TEST(Writer, AcquireWithALimitWaitsWhileThatManyAreOutThoughMoreAreFree) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;  // many times what the pipe holds
  ends::Pipe pipe;                                      // not read yet
  const std::string first = ends::Text("first", kPiece);
  {
    platform::StdOut out(pipe.handle());
    Writer writer(out, kPiece, 4);
    SubmitText(writer, writer.Acquire(2), first);  // its write waits for the reader
    std::uint8_t* held = writer.Acquire(2);
    std::atomic<bool> got{false};
    std::uint8_t* third = nullptr;
    std::thread waiter([&] {
      third = writer.Acquire(2);
      got = true;
    });
    ends::ShowBlocked();
    EXPECT_FALSE(got) << "a third buffer while two were out, with a limit of two";
    std::uint8_t* unlimited = writer.Acquire();
    ASSERT_NE(unlimited, nullptr) << "no buffer without the limit while two of four were out";
    writer.Return(unlimited);
    pipe.Drain();
    ends::Await([&] { return got.load(); }, "Acquire(2) once a piece was written");
    waiter.join();
    ASSERT_NE(third, nullptr);
    SubmitText(writer, held, "second;");
    SubmitText(writer, third, "third;");
    EXPECT_TRUE(writer.Drain());
  }
  EXPECT_TRUE(ends::Same(pipe.Close(), first + "second;third;"));
}

TEST(Writer, AReturnedBufferIsNeverWrittenAndAThreadWaitingForItsPlaceGetsIt) {
  ends::Pipe pipe;
  pipe.Drain();
  {
    platform::StdOut out(pipe.handle());
    Writer writer(out, 4096, 1);
    std::uint8_t* unwanted = writer.Acquire();
    std::memset(unwanted, 'X', 4096);
    std::atomic<bool> got{false};
    std::uint8_t* next = nullptr;
    std::thread waiter([&] {
      next = writer.Acquire();
      got = true;
    });
    ends::ShowBlocked();
    EXPECT_FALSE(got) << "a second buffer while the only one was out";
    writer.Return(unwanted);  // from another thread than the one waiting, as a worker drops one
    ends::Await([&] { return got.load(); }, "Acquire once the buffer out was returned");
    waiter.join();
    ASSERT_NE(next, nullptr);
    SubmitText(writer, next, "kept");
    EXPECT_TRUE(writer.Drain());
  }
  EXPECT_EQ(pipe.Close(), "kept");
}

TEST(Writer, ABufferThatCannotBeAllocatedGivesItsPlaceBack) {
  struct Lifted {
    ~Lifted() { platform::SetLargeBudget(SIZE_MAX); }
  } lifted;
  ends::Pipe pipe;
  pipe.Drain();
  {
    platform::StdOut out(pipe.handle());
    Writer writer(out, std::size_t{64} << 10, 2);
    std::uint8_t* first = writer.Acquire();
    platform::SetLargeBudget(platform::LargeInUse());  // nothing more
    EXPECT_THROW(writer.Acquire(), std::bad_alloc);
    platform::SetLargeBudget(SIZE_MAX);
    // One buffer is out of two: the failed one must not keep the other place.
    std::atomic<bool> got{false};
    std::uint8_t* second = nullptr;
    std::thread taker([&] {
      second = writer.Acquire();
      got = true;
    });
    ends::Await([&] { return got.load(); }, "Acquire after an allocation failed");
    taker.join();
    ASSERT_NE(second, nullptr);
    SubmitText(writer, first, "one;");
    SubmitText(writer, second, "two;");
    EXPECT_TRUE(writer.Drain());
  }
  EXPECT_EQ(pipe.Close(), "one;two;");
}

TEST(Writer, AfterAWriteFailsAcquireGivesNothingDrainSaysSoAndErrorTextWhy) {
  ends::Pipe pipe;
  pipe.CloseReader();
  platform::StdOut out(pipe.handle());
  Writer writer(out, 4096, 1);
  std::uint8_t* held = writer.Acquire();  // the only buffer: another Acquire waits
  std::atomic<bool> returned{false};
  std::uint8_t* got = held;
  std::thread waiter([&] {
    got = writer.Acquire();
    returned = true;
  });
  writer.Put("lost");
  ends::Await([&] { return returned.load(); }, "a waiting Acquire after a write failed");
  waiter.join();
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(writer.Drain());
  EXPECT_EQ(writer.Acquire(), nullptr);
  EXPECT_EQ(writer.ErrorText(), ends::ClosedPipeReason());
  // A piece queued after the failure is dropped, its buffer freed (the leak check would say).
  SubmitText(writer, held, "after");
  EXPECT_FALSE(writer.Drain());
}

TEST(Writer, TheDestructorWritesEverythingQueuedFirst) {
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  ends::Pipe pipe;  // not read yet: the first piece fills it and the rest stays queued
  std::string expected;
  platform::StdOut out(pipe.handle());
  auto writer = std::make_unique<Writer>(out, kPiece, 3);
  for (int i = 0; i < 3; ++i) {
    const std::string text = ends::Text("piece " + std::to_string(i), kPiece);
    SubmitText(*writer, writer->Acquire(), text);
    const std::string put = "(" + std::to_string(i) + ")";
    writer->Put(put);
    expected += text + put;
  }
  std::thread ending([&] { writer.reset(); });
  ends::ShowBlocked();  // the destructor has told the thread to stop, with most still queued
  pipe.Drain();
  ending.join();
  EXPECT_TRUE(ends::Same(pipe.Close(), expected));
}

// A write into a pipe too full for it fails, once what fitted has gone in (under Wine, nothing
// does); once the reader has emptied the pipe a write would go through again, but nothing may
// follow a cut, so the next one is refused.
TEST(Writer, NothingGoesOutAfterAFailedWrite) {
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  const std::string piece = ends::Text("piece", kPiece);
  const auto emptied = [](ends::Pipe& pipe) {
    pipe.Drain();
    ends::Await([&] { return pipe.Empty(); }, "the pipe read");
  };
  const struct {
    const char* name;
    std::function<void(ends::Pipe&)> write;
  } cases[] = {
      {"writer",
       [&](ends::Pipe& pipe) {
         platform::StdOut out(pipe.handle());
         Writer writer(out, kPiece, 2);
         SubmitText(writer, writer.Acquire(), piece);
         EXPECT_FALSE(writer.Drain());
#ifndef _WIN32
         EXPECT_EQ(writer.ErrorText(), std::strerror(EAGAIN));
#endif
         emptied(pipe);
         writer.Put("later");
         EXPECT_FALSE(writer.Drain());
       }},
      {"direct",
       [&](ends::Pipe& pipe) {
         OutputStream stream(pipe.handle(), kPiece);
         EXPECT_FALSE(stream.WriteDirect(Bytes(piece), piece.size()));
         emptied(pipe);
         EXPECT_FALSE(stream.WriteDirect(Bytes("later"), 5));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends::Pipe pipe;
    if (!pipe.FailWhenFull()) GTEST_SKIP() << "this system's pipes always wait when full";
    c.write(pipe);
    const std::string got = pipe.Close();
    EXPECT_LT(got.size(), piece.size());
    EXPECT_TRUE(ends::Same(got, piece.substr(0, got.size())));
  }
}

TEST(OutputStream, WritesInOneCallEachDirectlyUntilItsWriterIsMadeThenAPieceInOneWhenItIsFull) {
  ends::Packets packets;  // one message per write
  const std::string said = ends::ErrorsOf([&] {
    OutputStream stream(packets.handle(), 16);
    const std::string line = ends::Text("direct", 50000);
    EXPECT_TRUE(stream.WriteDirect(Bytes("one\n"), 4));
    EXPECT_TRUE(stream.WriteDirect(Bytes(line), line.size()));
    EXPECT_FALSE(stream.threaded());
    std::uint8_t* room = stream.Room(10);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(stream.threaded());
    Copy(room, "0123456789");
    stream.Filled(10);
    std::uint8_t* more = stream.Room(6);  // fits: the same piece
    EXPECT_EQ(more, room + 10);
    Copy(more, "abcdef");
    stream.Filled(6);
    Copy(stream.Room(1), "X");  // the full piece is handed over first
    stream.Filled(1);
    stream.Flush();
    stream.Flush();  // nothing to hand over
    stream.writer().Put("put\n");
    Copy(stream.Room(16), "a whole piece...");
    stream.Filled(16);
    Copy(stream.Room(2), "ab");  // 16 + 2 do not fit
    stream.Filled(2);
    stream.Flush();
    EXPECT_TRUE(stream.Finish());
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(packets.Close(),
            (std::vector<std::string>{"one\n", ends::Text("direct", 50000), "0123456789abcdef", "X",
                                      "put\n", "a whole piece...", "ab"}));
}

TEST(OutputStream, AFailedWriteMakesFinishFalseAndIsToldOnceThere) {
  const std::string told = "vellumix-cli: write error: " + ends::ClosedPipeReason() + "\n";
  const struct {
    const char* name;
    std::function<void(OutputStream&)> write;
  } cases[] = {
      {"direct",
       [](OutputStream& stream) {
         EXPECT_FALSE(stream.WriteDirect(Bytes("one\n"), 4));
         EXPECT_FALSE(stream.WriteDirect(Bytes("two\n"), 4));
       }},
      {"through the writer",
       [](OutputStream& stream) {
         // Pieces are handed over until the failure is known, by the time every buffer is out.
         bool refused = false;
         for (int i = 0; i < 10 && !refused; ++i) {
           std::uint8_t* room = stream.Room(16);
           refused = room == nullptr;
           if (!refused) {
             Copy(room, ends::Text("piece", 16));
             stream.Filled(16);
           }
         }
         EXPECT_TRUE(refused);
       }},
  };
  for (const auto& c : cases) {
    ends::Pipe pipe;
    pipe.CloseReader();
    const std::string said = ends::ErrorsOf([&] {
      OutputStream stream(pipe.handle(), 16, 3);
      c.write(stream);
      EXPECT_FALSE(stream.Finish()) << c.name;
    });
    EXPECT_EQ(said, told) << c.name;
  }
}

// Standard output that is a pipe takes each piece's pages on Linux instead of a copy of them: a
// page is read from only when the reader gets to it, so it must not be filled again before.
TEST(OutputStream, PiecesToStandardOutputAreWholeWhenTheyAreReadLongAfterTheyWereWritten) {
  constexpr std::size_t kPiece = std::size_t{16} << 10;
  ends::Pipe pipe(std::size_t{1} << 20);
  std::string expected = "direct\n";
  {
    ends::Redirect to_pipe(1, pipe.handle());
    OutputStream stream(std::nullopt, kPiece);
    EXPECT_TRUE(stream.WriteDirect(Bytes(expected), expected.size()));
    // As many as the pipe holds with nobody reading it.
    const std::size_t pieces = pipe.capacity() / kPiece - 1;
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::string text = ends::Text("piece " + std::to_string(i), kPiece);
      Copy(stream.Room(kPiece), text);
      stream.Filled(kPiece);
      expected += text;
    }
    stream.Flush();
    EXPECT_TRUE(stream.writer().Drain());
    EXPECT_TRUE(stream.Finish());
  }
  pipe.Drain();
  EXPECT_TRUE(ends::Same(pipe.Close(), expected));
}

}  // namespace
