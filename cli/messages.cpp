/*
 * Picks the message language from the locale settings and builds messages in it. A message is
 * identified by its Chinese text, which is also what Chinese users see; for English, Text looks up
 * the translation in kTable. ChooseLanguage stores the choice in g_language, so it has to run
 * before the first message that should follow the user's locale. Text then fills in the arguments,
 * and Say sends the result to standard error.
 */
#include "cli/messages.h"

#include "generate/generate.h"
#include "platform/console.h"
#include "platform/text.h"

namespace cli {
namespace {

// The Chinese side is the lookup key and must equal the text passed to Text character for
// character. Arguments are filled in by position, so both sides need their "%s" marks in the same
// order.
constexpr Translation kTable[] = {
    {generate::kSelectImageFile, "no such image file (or not an ordinary file)"},
    {generate::kUnknownFormat, "unknown image format!"},
    {u"找不到该文件，它可能已被移动或删除", "file not found; it may have been moved or deleted"},
    {u"没有读取该文件的权限", "no permission to read the file"},
    {u"该路径已不是普通文件", "the path is no longer an ordinary file"},
    {u"文件是空的，没有可转换的内容", "the file is empty: there is nothing to convert"},
    {u"文件太大，无法转换（最大 1.5 GB）", "the file is too large to convert (at most 1.5 GB)"},
    {u"内存不足，无法转换该文件", "not enough memory to convert the file"},
    {u"文件在读取时被修改，请重试", "the file changed while it was read; try again"},
    {u"无法完整读取该文件", "the file cannot be read whole"},
    {u"读取文件时出错", "error reading the file"},
    {kTooLarge, "larger than the --max-size limit of %s bytes"},
    {kWriteError, "write error: %s"},
    {kUnknownOption, "unknown option '%s'"},
    {kNeedsArgument, "option '%s' requires an argument"},
    {kTakesNoArgument, "option '%s' doesn't allow an argument"},
    {kAmbiguousOption, "option '%s' is ambiguous"},
    {kStdinNeedsType, "standard input has no file name: give its format with --type=EXT"},
    {kCssWithHtml, "--css and --html cannot be used together"},
    {kBadSize, "invalid size '%s'"},
    {kBadType, "'%s': unknown image format!"},
    {kTryHelp, "Try 'vellumix-cli --help' for more information."},
    {kNoTemporary, "cannot create a temporary file beside '%s': %s"},
    {kNoReplace, "cannot write '%s': %s"},
    {kOutputKept, "'%s' left as it was: not every FILE was converted"},
};

// English holds until ChooseLanguage or SetLanguage is called.
Language g_language = Language::English;

// True when a locale or language name is Chinese ("zh", "zh_CN.UTF-8", "zh_TW"...).
bool IsChinese(std::string_view name) {
  return name.substr(0, 2) == "zh";
}

// True when a language name is one the tool has messages in.
bool IsKnown(std::string_view name) {
  return IsChinese(name) || name.substr(0, 2) == "en";
}

}  // namespace

Language LanguageOf(const std::function<std::optional<std::string>(const char*)>& environment,
                    const std::string& system_locale) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    // A variable set to nothing counts as unset: with LC_ALL empty and LANG=zh_CN.UTF-8, the
    // locale is zh_CN.UTF-8.
    if (value && !value->empty()) {
      locale = *value;
      break;
    }
  }
  if (locale.empty()) locale = system_locale;
  // As gettext: in the C locale LANGUAGE is not looked at, since C means untranslated.
  if (locale != "C" && locale != "POSIX") {
    const std::string list = environment("LANGUAGE").value_or("");
    // With "fr:zh_CN:en", "fr" is passed over as unknown, at moves to 3, and "zh_CN" settles on
    // Chinese before "en" is seen. An empty list yields one empty entry, which is not known, and
    // the loop ends.
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t end = list.find(':', at);
      if (end == std::string::npos) end = list.size();
      const std::string_view entry = std::string_view(list).substr(at, end - at);
      if (IsKnown(entry)) return IsChinese(entry) ? Language::Chinese : Language::English;
      at = end + 1;
    }
  }
  // Without a known LANGUAGE entry the locale decides, and one that is not Chinese, such as
  // "fr_FR", gets English.
  return IsChinese(locale) ? Language::Chinese : Language::English;
}

void ChooseLanguage() {
  g_language = LanguageOf(platform::Environment, platform::SystemLocale());
}

void SetLanguage(Language language) {
  g_language = language;
}

std::span<const Translation> Translations() {
  return kTable;
}

std::string Text(std::u16string_view chinese, std::initializer_list<std::string_view> args) {
  std::string format = platform::ToUtf8(chinese);
  if (g_language == Language::English) {
    // A text that is not in the table stays in Chinese.
    for (const Translation& t : kTable) {
      if (t.chinese == chinese) {
        format = t.english;
        break;
      }
    }
  }
  std::string out;
  auto arg = args.begin();
  // Inserted arguments go straight to out and are not searched again, so a file name containing
  // "%s" comes out unchanged. Once the arguments run out, the rest is copied as it is, remaining
  // marks included; surplus arguments are ignored.
  for (std::size_t at = 0; at < format.size();) {
    const std::size_t mark = format.find("%s", at);
    if (mark == std::string::npos || arg == args.end()) {
      out.append(format, at, std::string::npos);
      break;
    }
    out.append(format, at, mark - at);
    out.append(*arg++);
    // Steps over the two characters of "%s": in "option '%s' is ambiguous" the mark is at 8, so
    // copying resumes at 10.
    at = mark + 2;
  }
  return out;
}

void Say(std::u16string_view chinese, std::initializer_list<std::string_view> args) {
  platform::WriteError("vellumix-cli: " + Text(chinese, args) + "\n");
}

}  // namespace cli
