// The command-line tool's messages: an English text for every Chinese one it can show, and the
// language chosen from the locale settings as gettext would choose a catalog.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cli/forms.h"
#include "generate/generate.h"
#include "platform/failure.h"

namespace {

using platform::Fault;

// The English text of a Chinese message, or "" when the table has none.
std::string EnglishOf(std::u16string_view chinese) {
  // Returns the first exact match; TableIsWholeAndDistinct checks that no Chinese text occurs
  // twice, so the table's order does not matter here.
  for (const cli::Translation& t : cli::Translations()) {
    if (t.chinese == chinese) return std::string(t.english);
  }
  return {};
}

TEST(Messages, EveryFaultAndCheckHasEnglish) {
  for (const Fault fault :
       {Fault::Overflow, Fault::OutOfRange, Fault::OutOfMemory, Fault::NotFound, Fault::Denied,
        Fault::NotOrdinary, Fault::ReadError, Fault::Changed, Fault::Empty, Fault::Unreadable}) {
    // A missing translation comes back as "", so being non-empty is the whole check. The faults
    // are listed by hand: a new one is covered once it is added to this list.
    EXPECT_NE(EnglishOf(generate::FailureMessage(fault)), "") << static_cast<int>(fault);
  }
  EXPECT_NE(EnglishOf(generate::kSelectImageFile), "");
  EXPECT_NE(EnglishOf(generate::kUnknownFormat), "");
}

TEST(Messages, TableIsWholeAndDistinct) {
  std::set<std::u16string_view> chinese;
  std::set<std::string_view> english;
  for (const cli::Translation& t : cli::Translations()) {
    EXPECT_FALSE(t.chinese.empty());
    EXPECT_FALSE(t.english.empty());
    // insert() gives second == false for a text already in the set, so a repeated entry fails here
    // and its English text is printed.
    EXPECT_TRUE(chinese.insert(t.chinese).second) << t.english;
    EXPECT_TRUE(english.insert(t.english).second) << t.english;
    // The same arguments in both.
    auto count = [](auto text, auto mark) {
      int n = 0;
      // Stepping by 2 skips the mark just found: "%s%s" matches at 0 and 2, giving 2. Generic
      // parameters let one lambda count in both UTF-16 and UTF-8 text.
      for (auto at = text.find(mark); at != decltype(text)::npos; at = text.find(mark, at + 2)) ++n;
      return n;
    };
    EXPECT_EQ(count(t.chinese, std::u16string_view(u"%s")),
              count(t.english, std::string_view("%s")))
        << t.english;
  }
}

TEST(Messages, TextFillsArgumentsInTheChosenLanguage) {
  cli::SetLanguage(cli::Language::English);
  EXPECT_EQ(cli::Text(cli::kNoTemporary, {"a.txt", "denied"}),
            "cannot create a temporary file beside 'a.txt': denied");
  cli::SetLanguage(cli::Language::Chinese);
  EXPECT_EQ(cli::Text(cli::kNoTemporary, {"a.txt", "denied"}),
            "无法在“a.txt”旁创建临时文件：denied");
  // The language set above outlasts this test, so English is put back for whatever runs next. A
  // failed EXPECT_EQ does not leave the function, so this line is still reached.
  cli::SetLanguage(cli::Language::English);
}

struct LocaleCase {
  // A name missing from the map is an unset variable, which differs from one set to "".
  std::map<std::string, std::string> environment;
  std::string system;
  cli::Language want;
};

TEST(Messages, LanguageFollowsTheLocale) {
  using L = cli::Language;
  // LANGUAGE is read left to right: in "fr:zh_TW:en" there is no French text, so zh_TW decides
  // before en. With "fr:de" nothing fits and LANG=zh_CN.UTF-8 decides. Under LANG=C or POSIX the
  // list is ignored.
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
    // Stands in for the process environment, so the machine's own locale cannot change a result.
    auto environment = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.environment.find(name);
      if (it == c.environment.end()) return std::nullopt;
      return it->second;
    };
    std::string shown = c.system + ":";
    for (const auto& [k, v] : c.environment) shown += " " + k + "=" + v;
    EXPECT_EQ(cli::LanguageOf(environment, c.system), c.want) << shown;
  }
}

TEST(Forms, PercentEncodingKeepsOnlySafeBytes) {
  // An int counter can reach 256 and end the loop; a std::uint8_t would wrap from 255 to 0.
  for (int b = 0; b < 256; ++b) {
    const bool unsafe =
        b < 0x21 || b >= 0x7F ||
        std::string_view("\"#%<>'\\[]^`{|}").find(static_cast<char>(b)) != std::string_view::npos;
    EXPECT_EQ(cli::KeptRaw(static_cast<std::uint8_t>(b)), !unsafe) << b;
  }
}

}  // namespace
