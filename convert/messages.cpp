/*
 * Looks up the programs' messages in one constexpr table and turns a row into text. Failures from
 * the file services and the argument reader are first mapped to a Message, which then indexes the
 * table. Text picks the English or Chinese column by a file-wide language setting and fills in the
 * arguments, while Chinese reads its column whatever that setting is. The setting starts as
 * English, so ChooseLanguage or SetLanguage has to run before the first Text or InlineName call
 * that should speak another language.
 */
#include "convert/messages.h"

#include "convert/quote.h"
#include "platform/console.h"
#include "platform/text.h"

namespace convert {
namespace {

using enum Message;

// Text fills the "%s" marks from left to right, so both columns of a row must hold the same marks
// with the same meaning in the same order; a translation cannot swap two arguments. Rows whose
// name comes from InlineName have no quotes of their own in the English column, since the name
// brings them.
constexpr Translation kTable[] = {
    {Title, u"提示", "Notice"},
    {SelectImageFile, u"请选择图像文件", "no such image file (or not an ordinary file)"},
    {UnknownFormat, u"未知的图像格式!", "unknown image format!"},
    {NotFound, u"找不到该文件，它可能已被移动或删除",
     "file not found; it may have been moved or deleted"},
    {Denied, u"没有读取该文件的权限", "no permission to read the file"},
    {NotOrdinary, u"该路径已不是普通文件", "the path is no longer an ordinary file"},
    {IsFolder, u"这是文件夹，不是普通文件", "a folder, not an ordinary file"},
    {IsPipe, u"这是管道（FIFO），不是普通文件：其内容请从标准输入读入",
     "a pipe (FIFO), not an ordinary file: give its contents on standard input instead"},
    {IsSocket, u"这是套接字，不是普通文件", "a socket, not an ordinary file"},
    {IsDevice, u"这是设备，不是普通文件", "a device, not an ordinary file"},
    {Empty, u"文件是空的，没有可转换的内容", "the file is empty: there is nothing to convert"},
    {TooLargeToConvert, u"文件太大，无法转换（最大 1.5 GB）",
     "the file is too large to convert (at most 1.5 GB)"},
    {OutOfMemory, u"内存不足，无法转换该文件", "not enough memory to convert the file"},
    {Changed, u"文件在读取时被修改，请重试", "the file changed while it was read; try again"},
    {Unreadable, u"无法完整读取该文件", "the file cannot be read whole"},
    {ReadError, u"读取文件时出错", "error reading the file"},
    {NoRoomToShow, u"内存不足，无法显示该文本", "not enough memory to show the text"},
    {CopyOutOfMemory, u"内存不足，无法复制代码", "not enough memory to copy the code"},
    {ClipboardBusy, u"剪贴板正被其他程序使用，无法复制代码",
     "another program is using the clipboard: the code was not copied"},
    {OverMaxSize, u"文件超过 --max-size 限制（%s 字节）",
     "larger than the --max-size limit of %s bytes"},
    {WriteError, u"写入错误：%s", "write error: %s"},
    {UnknownOption, u"未知的选项“%s”", "unknown option '%s'"},
    {NeedsArgument, u"选项“%s”需要一个参数", "option '%s' requires an argument"},
    {TakesNoArgument, u"选项“%s”不接受参数", "option '%s' doesn't allow an argument"},
    {AmbiguousOption, u"选项“%s”有歧义", "option '%s' is ambiguous"},
    {CssWithHtml, u"--css 和 --html 不能同时使用", "--css and --html cannot be used together"},
    {BadSize, u"无效的大小“%s”", "invalid size '%s'"},
    {BadType, u"“%s”：未知的图像格式!", "'%s': unknown image format!"},
    {BadThreads, u"无效的线程数“%s”（应为 1 到 16）", "invalid thread count '%s' (1 to 16)"},
    {TryHelp, u"请尝试执行“%s --help”来获取更多信息。", "Try '%s --help' for more information."},
    {CannotOpenWindow, u"无法打开窗口：%s", "cannot open a window: %s"},
    {NoTemporary, u"无法在“%s”旁创建临时文件：%s", "cannot create a temporary file beside %s: %s"},
    {NoReplace, u"无法写入“%s”：%s", "cannot write %s: %s"},
    {OutputKept, u"“%s”未改动：并非每个文件都已转换",
     "%s left as it was: not every FILE was converted"},
    {ClassWithHtml, u"--class 生成 CSS 规则，不能与 --html 同时使用",
     "--class writes CSS rules: it cannot be used with --html"},
    {SizeNeedsShape, u"--size 需要与 --html 或 --class 一起使用", "--size needs --html or --class"},
    {JsonWithWrapping, u"--json 不能与 --css、--html、--class 或 --size 同时使用",
     "--json cannot be used with --css, --html, --class or --size"},
    {RawWithWrapping, u"--raw 不能与 --css、--html、--class 或 --size 同时使用",
     "--raw cannot be used with --css, --html, --class or --size"},
    {NoImageSize, u"警告：无法从文件头读出图像的尺寸，未写入尺寸",
     "warning: the image's size cannot be read from its header; no size written"},
    {NotDataUri, u"不是 data URI（应为 data:…，可在 url(…) 或 src=\"…\" 中）",
     "not a data URI (data:..., alone or in url(...) or src=\"...\")"},
    {BadByte, u"偏移 %s 处的字节无效", "invalid byte at offset %s"},
    {LoneCharacter, u"Base64 以偏移 %s 处的单个字符结尾，不成字节",
     "the Base64 ends in a lone character at offset %s"},
    {Unclosed, u"data URI 缺少结尾的 %s", "the data URI has no closing %s"},
    {DecodeWith, u"--decode 不能与 %s 同时使用", "--decode cannot be used with %s"},
    {ContentMismatch, u"警告：扩展名是 .%s，但内容是 %s 格式（--sniff 按内容取格式）",
     "warning: the extension is .%s but the content is %s (--sniff goes by the content)"},
    {UnknownContent, u"内容不是已知的图像格式（PNG、GIF、JPEG、BMP、TIFF、WebP、AVIF、ICO、SVG）",
     "the content is none of the known image formats (PNG, GIF, JPEG, BMP, TIFF, WebP, AVIF, "
     "ICO, SVG)"},
    {SniffWithType, u"--sniff 和 --type 不能同时使用",
     "--sniff and --type cannot be used together"},
    {UnregisteredType, u"“%s”不是注册的媒体类型，请用 %s",
     "'%s' is not a registered media type: use %s"},
    {CopyWithOutput, u"--copy 和 --output 不能同时使用",
     "--copy and --output cannot be used together"},
    {NoDisplay, u"没有可用的 X 显示，无法使用剪贴板（DISPLAY 未设置或无法连接）",
     "no X display for the clipboard (DISPLAY is unset or cannot be reached)"},
    {NoClipboard, u"无法使用剪贴板：%s", "cannot use the clipboard: %s"},
    {ClipboardNotTaken, u"无法取得剪贴板", "could not take the clipboard"},
    {OutsideRoot, u"警告：在根文件夹 %s 之外，保留原样（--root 指定可读取的文件夹）",
     "warning: outside the root folder %s, left as it is (--root names the folder read from)"},
    {InlineWith, u"--inline 不能与 %s 同时使用", "--inline cannot be used with %s"},
    {InlineOneDocument, u"--inline 只接受一个文档", "--inline takes one document"},
    {InlineKind,
     u"“%s”不是样式表（.css）或网页（.html、.htm）：请用 --inline=css 或 --inline=html 指明",
     "%s is no stylesheet (.css) or page (.html, .htm): say which with --inline=css or "
     "--inline=html"},
    {InlineBadKind, u"--inline 的参数应为 css 或 html，而不是“%s”",
     "--inline takes css or html, not '%s'"},
    {RootNeedsInline, u"--root 需要与 --inline 一起使用", "--root needs --inline"},
    {InlineOutput, u"警告：这是正在写入的输出文件，保留原样",
     "warning: the output file being written, left as it is"},
    // vellumix-cli --help: one screen of 80 columns (a Chinese character takes two); the manual
    // page has the rest.
    {CliHelp,
     u"用法：vellumix-cli [选项]... [文件]...\n"
     u"输出每个图像或网页字体文件的 data URI，每个文件一行（文件为 - 或未给出时\n"
     u"读取标准输入），使用注册的媒体类型：jpg 得到 data:image/jpeg。\n"
     u"\n"
     u"形式：  --css  url(\"...\")   --html  <img src=\"...\">   --class[=NAME]  CSS 规则\n"
     u"        --size  宽度和高度   --json  一个 JSON 对象   --raw  只有 Base64 文本\n"
     u"类型：  -t, --type=TYPE  所有输入的类型   --sniff  按内容而不按文件名\n"
     u"        --window-types  窗口的类型表（jpg：image/jpg）   --standard-types\n"
     u"SVG：   --base64  不用百分号编码   --minify-svg  先去掉不影响图像的内容\n"
     u"写入：  -o, --output=FILE  全部转换成功后才替换   --copy  放到剪贴板上\n"
     u"模式：  -d, --decode  把 data URI 还原为字节\n"
     u"        --inline[=css|html]  把样式表或网页引用的图像和字体换成 data URI，\n"
     u"          只读取 --root=DIR 之内的文件（默认为当前文件夹）\n"
     u"限制：  --max-size=SIZE  拒绝更大的输入（K、M、G）   --threads=N  1 到 16\n"
     u"其他：  -h, --help   -V, --version   --  其后的参数都是文件\n"
     u"\n"
     u"  vellumix-cli --class --size icons/*.png > icons.css\n"
     u"  vellumix-cli --inline --max-size=8K -o dist/site.css site.css\n"
     u"  vellumix-cli --decode -o logo.png logo.uri\n"
     u"\n"
     u"退出状态：每个文件都已转换时为 0，有文件未能转换时为 1，用法错误时为 2。\n"
     u"其余内容请参阅 vellumix-cli(1)。\n",
     "Usage: vellumix-cli [OPTION]... [FILE]...\n"
     "Print the data URI of each image or web font FILE, one line each (standard\n"
     "input when FILE is - or none is given), with its registered media type: jpg\n"
     "gives data:image/jpeg. Messages are in Chinese under a zh locale.\n"
     "\n"
     "Shape:  --css  url(\"...\")   --html  <img src=\"...\">   --class[=NAME]  CSS rules\n"
     "        --size  width and height   --json  one object   --raw  Base64 alone\n"
     "Type:   -t, --type=TYPE  of every input   --sniff  by content, not by name\n"
     "        --window-types  the window's (jpg: image/jpg)   --standard-types\n"
     "SVG:    --base64  never percent-encoded   --minify-svg  drop what draws nothing\n"
     "Write:  -o, --output=FILE  replaced once all went well   --copy  to clipboard\n"
     "Modes:  -d, --decode  data URIs back into bytes\n"
     "        --inline[=css|html]  a stylesheet or page with its images and fonts\n"
     "          inlined, read only from --root=DIR (by default the current folder)\n"
     "Limits: --max-size=SIZE  refuse larger ones (K, M, G)   --threads=N  1 to 16\n"
     "Other:  -h, --help   -V, --version   --  only FILEs follow\n"
     "\n"
     "  vellumix-cli --class --size icons/*.png > icons.css\n"
     "  vellumix-cli --inline --max-size=8K -o dist/site.css site.css\n"
     "  vellumix-cli --decode -o logo.png logo.uri\n"
     "\n"
     "Exit status: 0 if every FILE was converted, 1 if any was not, 2 for a usage\n"
     "error. See vellumix-cli(1) for the rest.\n"},
};

// The table is indexed by the enum: a row out of place would give another message's text.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    // Comparing each row's key with its position also catches a duplicated row: the second copy
    // sits one place too far along, so its key no longer equals i.
    if (static_cast<std::size_t>(kTable[i].message) != i) return false;
  }
  // The loop alone would accept a table that merely stops early, so the length is checked as well.
  // CliHelp stands for the enum's last value here: a new Message has to go before it, or this line
  // has to name the new last one.
  return std::size(kTable) == static_cast<std::size_t>(CliHelp) + 1;
}
static_assert(InEnumOrder(), "one row per Message, in the enum's order");

// A plain variable with no lock: set it before other threads call Text or InlineName, which read
// it on each call.
Language g_language = Language::English;

// True when a locale or language name is Chinese ("zh", "zh_CN.UTF-8", "zh_TW"...).
bool IsChinese(std::string_view name) {
  // The match is on the first two characters and is case-sensitive. substr shortens itself for a
  // name of fewer than two characters, so an empty name is simply not Chinese.
  return name.substr(0, 2) == "zh";
}

// True when a language name is one the programs have messages in.
bool IsKnown(std::string_view name) {
  return IsChinese(name) || name.substr(0, 2) == "en";
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Translation> Translations() {
  return kTable;
}

// The view points at a string literal and never dangles. Any "%s" in the row is still there, as
// nothing is substituted here.
std::u16string_view Chinese(Message message) {
  return kTable[static_cast<std::size_t>(message)].chinese;
}

// Faults are matched by name, not by number, so the two enums may be ordered differently. Overflow
// is the one whose message has another name, TooLargeToConvert.
Message MessageFor(platform::Fault fault) {
  using platform::Fault;
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // Fault added later.
  switch (fault) {
    case Fault::NotFound:
      return NotFound;
    case Fault::Denied:
      return Denied;
    case Fault::NotOrdinary:
      return NotOrdinary;
    case Fault::Empty:
      return Empty;
    case Fault::Overflow:
      return TooLargeToConvert;
    case Fault::OutOfMemory:
      return OutOfMemory;
    case Fault::Changed:
      return Changed;
    case Fault::Unreadable:
      return Unreadable;
    case Fault::ReadError:
    // OutOfRange has no message of its own and shares the general read error. The return sits
    // after the switch so that a value matching no case gets that text too.
    case Fault::OutOfRange:
      break;
  }
  return ReadError;
}

Message MessageFor(platform::ArgumentError error) {
  switch (error) {
    case platform::ArgumentError::AmbiguousOption:
      return AmbiguousOption;
    case platform::ArgumentError::NeedsArgument:
      return NeedsArgument;
    case platform::ArgumentError::TakesNoArgument:
      return TakesNoArgument;
    // Leaves the switch for the return below it, which also serves as the fallback for a value no
    // case lists.
    case platform::ArgumentError::UnknownOption:
      break;
  }
  return UnknownOption;
}

Language LanguageOf(const std::function<std::optional<std::string>(const char*)>& environment,
                    const std::string& system_locale) {
  std::string locale;
  // The order is the precedence: with LC_ALL=en_US and LANG=zh_CN the loop stops at LC_ALL, and
  // the locale is English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = environment(name);
    // A variable that is set but empty counts as unset: LC_ALL="" with LANG=zh_CN gives zh_CN.
    if (value && !value->empty()) {
      locale = *value;
      break;
    }
  }
  // If system_locale is empty too, the locale stays empty: LANGUAGE is still consulted, and
  // without a known entry there the result is English.
  if (locale.empty()) locale = system_locale;
  // As gettext: in the C locale LANGUAGE is not looked at, since C means untranslated.
  if (locale != "C" && locale != "POSIX") {
    const std::string list = environment("LANGUAGE").value_or("");
    // The bound is <= so that an empty list, or the empty piece after a trailing colon, is handled
    // as an ordinary entry that matches nothing. substr accepts a start equal to the size, and the
    // next step then ends the loop.
    for (std::size_t at = 0; at <= list.size();) {
      std::size_t end = list.find(':', at);
      if (end == std::string::npos) end = list.size();
      const std::string_view entry = std::string_view(list).substr(at, end - at);
      // The first known entry decides, and unknown ones are skipped: "fr:zh_CN:en" gives Chinese,
      // "en:zh" gives English. IsKnown accepts "en" so that an English entry can stop the search
      // before a later Chinese one.
      if (IsKnown(entry)) return IsChinese(entry) ? Language::Chinese : Language::English;
      at = end + 1;
    }
  }
  // Reached when LANGUAGE was ignored or named no known language. A locale that is neither Chinese
  // nor English gets the English texts.
  return IsChinese(locale) ? Language::Chinese : Language::English;
}

void ChooseLanguage() {
  // Replaces whatever SetLanguage chose earlier.
  g_language = LanguageOf(platform::Environment, platform::SystemLocale());
}

void SetLanguage(Language language) {
  g_language = language;
}

std::string InlineName(const platform::Path& path) {
  // The quoting is settled at this call, so the language must not change between here and the Text
  // call that takes the name as an argument.
  return QuoteName(path, g_language == Language::English ? Quoting::Always : Quoting::WhenNeeded);
}

std::string Text(Message message, std::initializer_list<std::string_view> args) {
  const Translation& row = kTable[static_cast<std::size_t>(message)];
  // Both branches must give a std::string: ToUtf8 makes a new one, so the English view is copied
  // to match.
  const std::string format =
      g_language == Language::English ? std::string(row.english) : platform::ToUtf8(row.chinese);
  std::string out;
  auto arg = args.begin();
  for (std::size_t at = 0; at < format.size();) {
    const std::size_t mark = format.find("%s", at);
    // When the arguments run out, the rest of the format is copied as it stands, with its
    // remaining "%s" marks. Arguments beyond the last mark are ignored.
    if (mark == std::string::npos || arg == args.end()) {
      out.append(format, at, std::string::npos);
      break;
    }
    out.append(format, at, mark - at);
    // The argument goes to out, and the search continues in format, so a "%s" inside a file name
    // is never taken for a mark.
    out.append(*arg++);
    // Steps over the two characters of "%s". For "invalid size '%s'" the mark is at 14, so copying
    // resumes at 16 with the closing quote.
    at = mark + 2;
  }
  return out;
}

}  // namespace convert
