// The messages of both programs: one row per message, a Chinese and an English text for each,
// the same arguments in both, and the language chosen from the locale as gettext would choose a
// catalog.
#include "convert/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/failure.h"

namespace {

using convert::Message;
using platform::Fault;

// Each failure of the file services says what happened, in words of its own: a message that
// named another cause would send the user after the wrong fault.
TEST(Messages, EachFaultHasItsOwnMessage) {
  const struct {
    Fault fault;
    Message message;
  } cases[] = {
      {Fault::NotFound, Message::NotFound},
      {Fault::Denied, Message::Denied},
      {Fault::NotOrdinary, Message::NotOrdinary},
      {Fault::Empty, Message::Empty},
      {Fault::Overflow, Message::TooLargeToConvert},
      {Fault::OutOfMemory, Message::OutOfMemory},
      {Fault::Changed, Message::Changed},
      {Fault::Unreadable, Message::Unreadable},
      {Fault::ReadError, Message::ReadError},
      {Fault::OutOfRange, Message::ReadError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convert::MessageFor(c.fault), c.message) << static_cast<int>(c.fault);
  }
}

// The texts the window shows, as the window has always shown them.
TEST(Messages, TheWindowsTextsAreItsOwn) {
  EXPECT_EQ(convert::Chinese(Message::Title), u"提示");
  EXPECT_EQ(convert::Chinese(Message::SelectImageFile), u"请选择图像文件");
  EXPECT_EQ(convert::Chinese(Message::UnknownFormat), u"未知的图像格式!");
}

TEST(Messages, TableIsWholeAndDistinct) {
  std::set<std::u16string_view> chinese;
  std::set<std::string_view> english;
  std::size_t row = 0;
  for (const convert::Translation& t : convert::Translations()) {
    EXPECT_EQ(static_cast<std::size_t>(t.message), row++);
    EXPECT_EQ(convert::Chinese(t.message), t.chinese);
    EXPECT_FALSE(t.chinese.empty());
    EXPECT_FALSE(t.english.empty());
    EXPECT_TRUE(chinese.insert(t.chinese).second) << t.english;
    EXPECT_TRUE(english.insert(t.english).second) << t.english;
    // The same arguments in both.
    auto count = [](auto text, auto mark) {
      int n = 0;
      for (auto at = text.find(mark); at != decltype(text)::npos; at = text.find(mark, at + 2)) ++n;
      return n;
    };
    EXPECT_EQ(count(t.chinese, std::u16string_view(u"%s")),
              count(t.english, std::string_view("%s")))
        << t.english;
  }
}

TEST(Messages, TextFillsArgumentsInTheChosenLanguage) {
  convert::SetLanguage(convert::Language::English);
  // (In English a name within the sentence brings its own quotes: see InlineName.)
  EXPECT_EQ(convert::Text(Message::NoTemporary, {"'a b.txt'", "denied"}),
            "cannot create a temporary file beside 'a b.txt': denied");
  EXPECT_EQ(convert::Text(Message::TryHelp, {"vellumix"}),
            "Try 'vellumix --help' for more information.");
  convert::SetLanguage(convert::Language::Chinese);
  EXPECT_EQ(convert::Text(Message::NoTemporary, {"a.txt", "denied"}),
            "无法在“a.txt”旁创建临时文件：denied");
  convert::SetLanguage(convert::Language::English);
}

struct LocaleCase {
  std::map<std::string, std::string> environment;
  std::string system;
  convert::Language want;
};

TEST(Messages, LanguageFollowsTheLocale) {
  using L = convert::Language;
  const LocaleCase cases[] = {
      {{}, "C", L::English},
      {{}, "zh_CN", L::Chinese},  // Windows with a Chinese UI and no settings
      {{{"LC_ALL", "zh_CN.UTF-8"}}, "C", L::Chinese},
      {{{"LC_ALL", ""}, {"LANG", "zh_SG"}}, "C", L::Chinese},  // an empty one does not count
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, "C", L::English},
      {{{"LC_MESSAGES", "zh_HK.UTF-8"}, {"LANG", "de_DE"}}, "C", L::Chinese},
      {{{"LANG", "C"}, {"LANGUAGE", "zh_CN"}}, "zh_CN", L::English},
      {{{"LANG", "POSIX"}, {"LANGUAGE", "zh_CN"}}, "C", L::English},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:zh_TW:en"}}, "C", L::Chinese},
      {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "en_GB"}}, "C", L::English},
      {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:de"}}, "C", L::Chinese},
      {{{"LANGUAGE", "zh_CN"}}, "C", L::English},  // no locale at all is C
      {{{"LANGUAGE", "zh_CN"}}, "en", L::Chinese},
  };
  for (const LocaleCase& c : cases) {
    auto environment = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    std::string shown = c.system + ":";
    for (const auto& [k, v] : c.environment) shown += " " + k + "=" + v;
    EXPECT_EQ(convert::LanguageOf(environment, c.system), c.want) << shown;
  }
}

}  // namespace
