// Data URIs decoded back into bytes: every form an input may take, the Base64 as browsers
// decode it and the percent form, each refusal with its offset; the same whether the input
// comes whole, in two pieces split anywhere or byte by byte; and the read pipeline decoding real
// files in both read modes.
#include "content/data_uri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/reference_b64.h"
#include "tests/support/temp_dir.h"

namespace {

using convert::Message;

// Keeps every byte handed to it, and checks that it keeps to the sink's rules.
class Collect final : public convert::Sink {
 public:
  void Begin(const convert::Format& format, std::optional<std::uint64_t> length) override {
    EXPECT_TRUE(format.prefix.empty());
    EXPECT_FALSE(begun);
    begun = true;
    input_length = length;
  }
  std::uint8_t* Room(std::size_t n) override {
    EXPECT_LE(n, kMostRoom);
    room_.assign(n, 0);
    return room_.data();
  }
  void Filled(std::size_t n) override {
    EXPECT_LE(n, room_.size());
    bytes.append(room_.begin(), room_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void End() override { ended = true; }

  bool begun = false, ended = false;
  std::optional<std::uint64_t> input_length;
  std::string bytes;

 private:
  std::vector<std::uint8_t> room_;
};

// What decoding gave: the bytes, or the refusal and its argument.
struct Result {
  std::string bytes;
  std::optional<Message> refusal;
  std::string argument;
  friend bool operator==(const Result&, const Result&) = default;
};

std::ostream& operator<<(std::ostream& os, const Result& r) {
  if (r.refusal)
    return os << "refusal " << static_cast<int>(*r.refusal) << " '" << r.argument << "'";
  return os << "bytes '" << r.bytes << "'";
}

// Decodes input fed in pieces that start at each of the cuts.
Result Decode(const std::string& input, const std::vector<std::size_t>& cuts = {}) {
  Collect sink;
  content::DataUriDecoder decoder;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  try {
    decoder.Start(bytes, input.size(), input.size(), sink);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
      decoder.Feed(bytes + from, cut - from, sink);
      from = cut;
    }
    decoder.Feed(bytes + from, input.size() - from, sink);
    decoder.Finish(sink);
  } catch (const convert::Refusal& refusal) {
    return {{}, refusal.message, refusal.argument};
  }
  return {sink.bytes, std::nullopt, {}};
}

Result Bytes(std::string bytes) {
  return {std::move(bytes), std::nullopt, {}};
}
Result Refused(Message message, std::string argument = {}) {
  return {{}, message, std::move(argument)};
}

std::string Base64(const std::string& bytes) {
  const auto v = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::int32_t>(bytes.size()));
  return std::string(v.begin(), v.end());
}

const struct Case {
  const char* name;
  std::string input;
  Result result;
} kCases[] = {
    // The forms, and what may surround them.
    {"bare", "data:image/png;base64,SGk=", Bytes("Hi")},
    {"bare, white space around", " \t\r\ndata:image/png;base64,SGk=\r\n", Bytes("Hi")},
    {"url()", "url(data:image/png;base64,SGk=)", Bytes("Hi")},
    {"url(\"\")", "url(\"data:image/png;base64,SGk=\")\n", Bytes("Hi")},
    {"url('')", "url('data:;base64,SGk=' )", Bytes("Hi")},
    {"names in any case", "URL(\"DATA:image/png;BASE64,SGk=\")", Bytes("Hi")},
    {"src=\"\"", "src=\"data:image/gif;base64,SGk=\"", Bytes("Hi")},
    {"src=''", "\nsrc='data:image/gif;base64,SGk='\n", Bytes("Hi")},
    {"<img>", "<img src=\"data:image/png;base64,SGk=\" alt=\"\">\n", Bytes("Hi")},
    {"<img>, names apart", "<IMG\n  SRC='data:;base64,SGk='>", Bytes("Hi")},
    {"empty data", "data:image/png;base64,", Bytes("")},
    {"empty type", "data:;base64,SGk=", Bytes("Hi")},
    {"space before ,", "data:text/plain; charset=x;base64  ,SGk=", Bytes("Hi")},
    // Base64 as browsers take it.
    {"white space anywhere", "data:;base64,S G\n\tk\f=\r", Bytes("Hi")},
    {"white space inside the padding", "data:;base64,SQ= =", Bytes("I")},
    {"padding left out, two bytes", "data:;base64,SGk", Bytes("Hi")},
    {"padding left out, one byte", "url(data:;base64,SQ)", Bytes("I")},
    {"stray bits dropped", "data:;base64,SR==", Bytes("I")},
    {"whole groups", "data:;base64,SGVsbG8h", Bytes("Hello!")},
    // Refused at the first byte that may not stand there.
    {"not a URI", "hello", Refused(Message::NotDataUri)},
    {"nothing but space", " \n", Refused(Message::NotDataUri)},
    {"no comma", "data:image/png;base64", Refused(Message::NotDataUri)},
    {"scheme cut", "dat", Refused(Message::NotDataUri)},
    {"space inside url(", "url( data:,x)", Refused(Message::NotDataUri)},
    {"<img> without space", "<imgsrc=\"data:,x\">", Refused(Message::NotDataUri)},
    {"header too long", "data:" + std::string(256, 'a') + ",", Refused(Message::NotDataUri)},
    {"header at its longest", "data:" + std::string(255, 'a') + ",x", Bytes("x")},
    {"outside the alphabet", "data:;base64,SGk-", Refused(Message::BadByte, "16")},
    {"URL-safe alphabet", "data:;base64,_w==", Refused(Message::BadByte, "13")},
    {"padding in the middle", "data:;base64,SQ==SGk=", Refused(Message::BadByte, "15")},
    {"data after padding", "data:;base64,SQ=A", Refused(Message::BadByte, "15")},
    {"three padding characters", "data:;base64,SQ===", Refused(Message::BadByte, "15")},
    {"three padding characters after one", "data:;base64,S===", Refused(Message::BadByte, "14")},
    {"padding after three", "data:;base64,SGk==", Refused(Message::BadByte, "16")},
    {"padding after one", "data:;base64,S=", Refused(Message::BadByte, "14")},
    {"padding of nothing", "data:;base64,SGVs=", Refused(Message::BadByte, "17")},
    {"lone character", "data:;base64,SGVsS", Refused(Message::LoneCharacter, "17")},
    {"lone character before space", "data:;base64,SGVs S \n",
     Refused(Message::LoneCharacter, "18")},
    {"closing quote missing", "url(\"data:;base64,SGk=", Refused(Message::Unclosed, "\"")},
    {"closing ) missing", "url(\"data:;base64,SGk=\"", Refused(Message::Unclosed, ")")},
    {"> missing", "<img src=\"data:,x\" alt=\"\"", Refused(Message::Unclosed, ">")},
    {"quote in a bare URI", "data:;base64,SGk=\"", Refused(Message::BadByte, "16")},
    {"quote after bare Base64", "data:;base64,SGk\"", Refused(Message::BadByte, "16")},
    {"something after url()", "url(data:,x);", Refused(Message::BadByte, "12")},
    {"a second URI", "data:,a data:,b", Bytes("a data:,b")},
    {"a second Base64 URI", "data:;base64,SGk= data:;base64,SGk=", Refused(Message::BadByte, "16")},
    {"something after src=", "src=\"data:,x\" alt", Refused(Message::BadByte, "14")},
    {"a second tag", "<img src=\"data:,x\" <b>", Refused(Message::BadByte, "19")},
    // The percent form.
    {"percent escapes", "data:image/svg+xml,%3Csvg%2f%3E", Bytes("<svg/>")},
    {"a % that is no escape stays", "data:,100%%2%zz%", Bytes("100%%2%zz%")},
    {"escape across a line break", "data:,%2\n0a\tb\r", Bytes(" ab")},
    {"spaces are bytes", "data:,a b ", Bytes("a b")},
    {"every other byte is itself", std::string("data:,\x01\xff\0=", 10),
     Bytes(std::string("\x01\xff\0=", 4))},
    {"percent form ends at the quote", "src='data:,a%27b'", Bytes("a'b")},
    {"percent form ends at )", "url(data:,a%29)", Bytes("a)")},
    {"a bad byte between the quote and )", "url('data:,x'y)", Refused(Message::BadByte, "13")},
    // The URL as the fetch standard's data: URL processor reads it. The body is percent-decoded
    // before its Base64 is: an escape that gives no Base64 is refused at its '%'.
    {"percent escapes in Base64", "data:;base64,W%20A", Bytes("X")},
    {"escaped + / =", "data:;base64,%2B%2F8%3D", Bytes("\xFB\xFF")},
    {"escaped padding", "data:;base64,SGk%3D", Bytes("Hi")},
    {"escape of no Base64", "data:;base64,SGk%2A", Refused(Message::BadByte, "16")},
    {"a % in Base64", "data:;base64,SG%k=", Refused(Message::BadByte, "15")},
    // Controls and spaces at the end of the URL are no part of it.
    {"controls at the end", std::string("data:,a \x01\0 \x1F", 11), Bytes("a")},
    {"controls at the end of Base64", "url(\"data:;base64,SGk= \x01\x02\")", Bytes("Hi")},
    {"a control inside Base64", "data:;base64,SG\x01k", Refused(Message::BadByte, "15")},
    {"spaces before the fragment", "data:,a #b", Bytes("a ")},
    // The header: any bytes up to the first comma.
    {"a quote in the header", "data:a\"b,x", Bytes("x")},
    {"non-ASCII in the header", "data:\xE2\x80\xA0,X", Bytes("X")},
    {"controls in the header", "data:\x01(<\\>\x7F,X", Bytes("X")},
    // The fragment is no part of the URL.
    {"fragment", "data:,X#X", Bytes("X")},
    {"fragment after Base64", "data:;base64,WA#W", Bytes("X")},
    {"fragment in url()", "url(data:,a#b)", Bytes("a")},
    {"escaped #", "data:,X%23", Bytes("X#")},
    {"fragment before the comma", "data:a#b,X", Refused(Message::NotDataUri)},
    // ";base64" counts as the header's last parameter only, in any case, with spaces around.
    {"base64 in any case", "data:;BASe64,WA", Bytes("X")},
    {"spaces after base64", "data:;base64 ,WA", Bytes("X")},
    {"parameters, spaces and controls", "data:  ;charset=x   ;  BASE64 ,WA\x01 ", Bytes("X")},
    {"spaces before base64", "data:  ;charset=x   ;  base64,WA", Bytes("X")},
    {"base64 twice", "data:x/x;base64;base64,WA", Bytes("X")},
    {"not the last parameter", "data:;base64;,WA", Bytes("WA")},
    {"base64x", "data:x;base64x,WA", Bytes("WA")},
    {"base64=x", "data:x;base64=x,WA", Bytes("WA")},
    {"base 64", "data:;base 64,WA", Bytes("WA")},
    {"escaped b", "data:;%62ase64,WA", Bytes("WA")},
    {"escaped ;", "data:%3Bbase64,WA", Bytes("WA")},
    // The forms' own escapes come first: HTML character references in src="...".
    {"&amp;", "<img src=\"data:text/plain,Fish &amp; Chips\">", Bytes("Fish & Chips")},
    {"numeric references", "src=\"data:,&#x41&#66;&#0;&#x80;&#1114112;\"",
     Bytes("AB\xEF\xBF\xBD\xE2\x82\xAC\xEF\xBF\xBD")},
    {"reference in Base64", "src='data:;base64,SGk&#61;'", Bytes("Hi")},
    {"references in the header", "src=\"data:;base&#54;4&comma;SGk\"", Bytes("Hi")},
    {"named without ;", "src=\"data:,&lt&gt;&amp=&ampx&notit;&bogus;\"",
     Bytes("<>&amp=&ampx&notit;&bogus;")},
    {"no reference", "src=\"data:,& &; &\"", Bytes("& &; &")},
    {"no number: its # starts the fragment", "src=\"data:,a&#x;b\"", Bytes("a&")},
    {"a quote by reference", "src='data:,&apos;&quot;'", Bytes("'\"")},
    {"# by reference", "src=\"data:,a&#35;b\"", Bytes("a")},
    {"a reference of %", "src=\"data:,&percnt;41\"", Bytes("A")},
    // CSS escapes inside url(...).
    {"escaped quotes", "url(\"data:,\\22 \\'x\")", Bytes("\"'x")},
    {"escaped closing quote", "url('data:,it\\'s')", Bytes("it's")},
    {"escaped )", "url(data:,a\\29 b\\))", Bytes("a)b)")},
    {"escape in Base64", "url(data:;base64,SGk\\3d)", Bytes("Hi")},
    {"escape of %", "url(\"data:,\\25 41\")", Bytes("A")},
    {"escapes of no character", "url(data:,\\0\\110000\\D800)",
     Bytes("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
    {"six hex digits at most", "url(data:,\\00004142)", Bytes("A42")},
    {"a string's line joined", "url(\"data:,a\\\nb\")", Bytes("ab")},
    {"a line break escaped in url()", "url(data:,a\\\nb)", Refused(Message::BadByte, "11")},
    {"no escapes in a bare URI", "data:,a\\29 &amp;", Bytes("a\\29 &amp;")},
};

TEST(DataUri, DecodesEachFormWhole) {
  for (const Case& c : kCases) EXPECT_EQ(Decode(c.input), c.result) << c.name;
}

// The decoder keeps its state between pieces: every case gives the same in two pieces cut at
// every position, and byte by byte.
TEST(DataUri, GivesTheSameInPiecesCutAnywhere) {
  for (const Case& c : kCases) {
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      ASSERT_EQ(Decode(c.input, {cut}), c.result) << c.name << ", cut at " << cut;
    }
    std::vector<std::size_t> every;
    for (std::size_t i = 1; i < c.input.size(); ++i) every.push_back(i);
    EXPECT_EQ(Decode(c.input, every), c.result) << c.name << ", byte by byte";
  }
}

// Every byte value, at every length up to a few kernel steps, with line breaks or none, and
// without the padding: the bytes come back. A bad byte anywhere is refused at its offset.
TEST(DataUri, Base64OfAnyBytesComesBack) {
  std::string all;
  for (int i = 0; i < 256 * 3; ++i) all += static_cast<char>(i * 7 % 256);
  for (std::size_t n = 0; n <= all.size(); n += n < 200 ? 1 : 37) {
    const std::string bytes = all.substr(0, n);
    const std::string text = Base64(bytes);
    EXPECT_EQ(Decode("data:;base64," + text), Bytes(bytes)) << n;
    std::string wrapped;
    for (std::size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\r\n";
    EXPECT_EQ(Decode("data:;base64," + wrapped), Bytes(bytes)) << n << ", in lines";
    std::string bare = text;
    while (!bare.empty() && bare.back() == '=') bare.pop_back();
    EXPECT_EQ(Decode("url(\"data:;base64," + bare + "\")"), Bytes(bytes)) << n << ", unpadded";
    if (!bare.empty()) {
      const std::size_t at = n * 31 % bare.size();
      std::string bad = "data:;base64," + bare;
      bad[13 + at] = '*';
      EXPECT_EQ(Decode(bad), Refused(Message::BadByte, std::to_string(13 + at))) << n;
    }
  }
}

TEST(DataUri, PercentFormOfAnyBytesComesBack) {
  std::string bytes, text = "data:,";
  for (int c = 0; c < 256; ++c) {
    bytes += static_cast<char>(c);
    const char* hex = "0123456789ABCDEF";
    text += std::string("%") + hex[c >> 4] + hex[c & 15];
  }
  EXPECT_EQ(Decode(text), Bytes(bytes));
}

const std::string kUri = "url(\"data:image/png;base64,";

// The pipeline over real files, read whole and in pieces: the bytes come through across every
// piece boundary; a refusal of a short file comes before the sink is given anything.
TEST(DataUriPipeline, DecodesFilesInBothReadModes) {
  TempDir dir;
  const std::size_t piece = convert::Pipeline::kReadBytes;
  for (const std::size_t whole : {std::size_t{0}, std::size_t{16} << 20}) {
    for (const std::size_t n :
         {std::size_t{1}, piece - 1, piece, 3 * piece + 2, std::size_t{5} << 20}) {
      std::string bytes(n, '\0');
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 11);
      dir.Write("a.uri", kUri + Base64(bytes) + "\")\n");
      convert::Pipeline pipeline({whole, std::nullopt});
      Collect sink;
      content::DataUriDecoder decoder;
      pipeline.ConvertFile(dir.At("a.uri"), decoder, sink);
      EXPECT_TRUE(sink.ended) << whole << " " << n;
      EXPECT_EQ(sink.input_length, kUri.size() + Base64(bytes).size() + 3);
      EXPECT_TRUE(sink.bytes == bytes) << whole << " " << n;
    }
  }
}

TEST(DataUriPipeline, RefusesWithTheFilesMessages) {
  TempDir dir;
  dir.Write("empty.uri", "");
  dir.Write("bad.uri", "data:;base64,S!Gk=");
  dir.Write("ten.uri", "data:,1234");
  const struct {
    const char* name;
    std::optional<std::uint64_t> max_size;
    std::optional<Message> refusal;
  } cases[] = {
      {"empty.uri", std::nullopt, Message::Empty},
      {"missing.uri", std::nullopt, Message::NotFound},
      {"bad.uri", std::nullopt, Message::BadByte},
      {"ten.uri", 9, Message::OverMaxSize},
      {"ten.uri", 10, std::nullopt},
  };
  for (const auto& c : cases) {
    convert::Pipeline pipeline({convert::kWholeBytes, c.max_size});
    Collect sink;
    content::DataUriDecoder decoder;
    std::optional<Message> refusal;
    try {
      pipeline.ConvertFile(dir.At(c.name), decoder, sink);
    } catch (const convert::Refusal& r) {
      refusal = r.message;
    }
    EXPECT_EQ(refusal, c.refusal) << c.name;
    EXPECT_EQ(sink.ended, !c.refusal) << c.name;
    if (c.refusal != Message::BadByte) {
      EXPECT_EQ(sink.begun, !c.refusal) << c.name;
    }
  }
}

}  // namespace
