// Every message either program shows, once: the window's Chinese texts and an English text for
// each, keyed by Message. The window speaks Chinese; the command line speaks the user's
// language, chosen from the locale the way gettext chooses a catalog.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/failure.h"
#include "platform/path.h"

namespace convert {

enum class Message {
  Title,            // every message box's title
  SelectImageFile,  // the path is too short or names no ordinary file
  UnknownFormat,    // the extension is not in the table
  NotFound,
  Denied,
  NotOrdinary,
  IsFolder,  // the command line's words for what a path names instead of an ordinary file
  IsPipe,
  IsSocket,
  IsDevice,
  Empty,
  TooLargeToConvert,
  OutOfMemory,
  Changed,
  Unreadable,
  ReadError,
  NoRoomToShow,     // a control had no room for a text
  CopyOutOfMemory,  // a copy to the clipboard had no room
  ClipboardBusy,    // another program holds the clipboard
  OverMaxSize,      // %s: the --max-size limit in bytes
  WriteError,       // %s: the system's reason
  UnknownOption,    // %s: the option
  NeedsArgument,
  TakesNoArgument,
  AmbiguousOption,
  CssWithHtml,
  BadSize,           // %s: the size as given
  BadType,           // %s: the type as given
  BadThreads,        // %s: the count as given
  TryHelp,           // %s: the program's name
  CannotOpenWindow,  // %s: why
  NoTemporary,       // %s: the target (InlineName), %s: the reason
  NoReplace,         // %s: the target (InlineName), %s: the reason
  OutputKept,        // %s: the target (InlineName)
  ClassWithHtml,
  SizeNeedsShape,
  JsonWithWrapping,
  RawWithWrapping,
  NoImageSize,      // a warning: the image's header gave no size
  NotDataUri,       // the input holds no data URI where one may stand
  BadByte,          // %s: the offset of the first byte that may not stand there
  LoneCharacter,    // %s: the offset of a Base64 character left alone at the end
  Unclosed,         // %s: the character that should end the URI or its form
  DecodeWith,       // %s: an option --decode does not take
  ContentMismatch,  // %s: the extension, %s: the content's format (NameOf)
  UnknownContent,   // the first bytes are none of the formats Sniff knows
  SniffWithType,
  UnregisteredType,  // %s: the media type as given, %s: the registered one
  CopyWithOutput,
  NoDisplay,          // --copy with no X display to reach
  NoClipboard,        // %s: the system's reason
  ClipboardNotTaken,  // another program kept the X selection
  OutsideRoot,        // a warning, --inline: %s: the root folder
  InlineWith,         // %s: an option --inline does not take
  InlineOneDocument,  // --inline with more than one document
  InlineKind,         // %s: the document; its name says no stylesheet or page
  InlineBadKind,      // %s: the kind --inline= was given
  RootNeedsInline,
  InlineOutput,  // a warning, --inline: the reference names the file being written
  CliHelp,       // vellumix-cli --help
};

struct Translation {
  Message message;
  std::u16string_view chinese;
  std::string_view english;
};
// The table, one row per Message in the enum's order.
std::span<const Translation> Translations();

// The Chinese text, as the window shows it.
std::u16string_view Chinese(Message message);
// The text for a failure of the file services or the encoder.
Message MessageFor(platform::Fault fault);
// The text for a command line that could not be read.
Message MessageFor(platform::ArgumentError error);

enum class Language { Chinese, English };

// The language for a locale environment: the first set of LC_ALL, LC_MESSAGES and LANG (else
// system_locale) names the locale; unless it is "C" or "POSIX", LANGUAGE's list may name a
// language first. Chinese is any name that starts with "zh".
Language LanguageOf(const std::function<std::optional<std::string>(const char*)>& environment,
                    const std::string& system_locale);

// Chooses the language of Text for the rest of the run from this process's environment.
void ChooseLanguage();
// Forces the language (for tests).
void SetLanguage(Language language);

// A file name for a message that names it within its sentence, quoted in the chosen language's
// way: the English texts leave the quotes to the name, which always has them ('out.uri', as
// GNU tools show such a name); the Chinese ones hold it in their own “”, within which it is
// quoted only when it needs to be (“out.uri”, “'my out.uri'”). A name that a message puts first
// ("NAME: message") is QuoteName's, in either language.
std::string InlineName(const platform::Path& path);

// The message in the chosen language as UTF-8, each "%s" replaced by the next argument.
std::string Text(Message message, std::initializer_list<std::string_view> args = {});

}  // namespace convert
