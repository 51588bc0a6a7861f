// The command-line tool's messages in the user's language: the window's Chinese texts, and an
// English text for each, chosen by the locale the way gettext chooses a catalog.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

enum class Language { Chinese, English };

// The language for a locale environment: the first set of LC_ALL, LC_MESSAGES and LANG (else
// system_locale) names the locale; unless it is "C" or "POSIX", LANGUAGE's list may name a
// language first. Chinese is any name that starts with "zh".
Language LanguageOf(const std::function<std::optional<std::string>(const char*)>& environment,
                    const std::string& system_locale);

// Chooses the language for the rest of the run from this process's environment and system.
void ChooseLanguage();
// Forces the language (for tests).
void SetLanguage(Language language);

// Messages of the tool's own, beside those of Generate. "%s" stands for an argument.
inline constexpr std::u16string_view kTooLarge = u"文件超过 --max-size 限制（%s 字节）";
inline constexpr std::u16string_view kWriteError = u"写入错误：%s";
inline constexpr std::u16string_view kUnknownOption = u"未知的选项“%s”";
inline constexpr std::u16string_view kNeedsArgument = u"选项“%s”需要一个参数";
inline constexpr std::u16string_view kTakesNoArgument = u"选项“%s”不接受参数";
inline constexpr std::u16string_view kAmbiguousOption = u"选项“%s”有歧义";
inline constexpr std::u16string_view kStdinNeedsType =
    u"标准输入没有文件名，请用 --type=扩展名 指明它的格式";
inline constexpr std::u16string_view kCssWithHtml = u"--css 和 --html 不能同时使用";
inline constexpr std::u16string_view kBadSize = u"无效的大小“%s”";
inline constexpr std::u16string_view kBadType = u"“%s”：未知的图像格式!";
inline constexpr std::u16string_view kTryHelp = u"请尝试执行“vellumix-cli --help”来获取更多信息。";
inline constexpr std::u16string_view kNoTemporary = u"无法在“%s”旁创建临时文件：%s";
inline constexpr std::u16string_view kNoReplace = u"无法写入“%s”：%s";
inline constexpr std::u16string_view kOutputKept = u"“%s”未改动：并非每个文件都已转换";

// Every message the tool shows, as {Chinese, English}.
struct Translation {
  std::u16string_view chinese;
  std::string_view english;
};
std::span<const Translation> Translations();

// The message in the chosen language, as UTF-8, each "%s" replaced by the next argument.
std::string Text(std::u16string_view chinese, std::initializer_list<std::string_view> args = {});

// Writes "vellumix-cli: " and the message on standard error, with a newline.
void Say(std::u16string_view chinese, std::initializer_list<std::string_view> args = {});

}  // namespace cli
