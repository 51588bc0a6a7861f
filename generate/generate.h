// The Generate command: checks the path text, picks the data URI prefix from the extension,
// and drives the encoder through modBase64.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/shared_bytes.h"

namespace generate {

struct ImageFormat {
  std::u16string_view extension;
  std::u16string_view prefix;
};

// The known extensions, in the order they are tested.
inline constexpr ImageFormat kPrefixTable[] = {
    {u"gif", u"data:image/gif;base64,"},   {u"jpg", u"data:image/jpg;base64,"},
    {u"jpeg", u"data:image/jpeg;base64,"}, {u"jpe", u"data:image/jpe;base64,"},
    {u"bmp", u"data:image/bmp;base64,"},   {u"png", u"data:image/png;base64,"},
    {u"tiff", u"data:image/tiff;base64,"}, {u"tif", u"data:image/tif;base64,"},
};

inline constexpr std::u16string_view kMessageTitle = u"提示";
inline constexpr std::u16string_view kSelectImageFile = u"请选择图像文件";
inline constexpr std::u16string_view kUnknownFormat = u"未知的图像格式!";

// The text with its leading and trailing spaces removed.
std::u16string_view Trim(std::u16string_view text);

// The last "."-separated piece of the path text, trimmed and lower-cased.
std::u16string Extension(std::u16string_view path_text);

// The prefix for an extension, or nothing when the extension is not in the table.
std::optional<std::u16string_view> PrefixFor(std::u16string_view extension);

// True when the exact path names an ordinary file (no pattern matching of any kind).
bool FileExists(const std::u16string& path);

// The message shown when reading or encoding fails after the checks have passed.
std::u16string_view FailureMessage(platform::Fault fault);

// The outcome of the checks that come before any work (steps 1 to 4).
struct Check {
  std::u16string_view message;  // empty when the path passed
  bool focus_path = false;      // move the focus back to the path box
  std::u16string_view prefix;   // the data URI prefix, when the path passed
  std::u16string path;          // the trimmed path to read, when the path passed
};
Check CheckPath(std::u16string_view path_text);
// Steps 1 and 2 alone, for a caller that knows the format some other way: an empty message and
// the trimmed path when the path names an ordinary file.
Check CheckFile(std::u16string_view path_text);

// Runs the encoder on a path that passed CheckPath: the last run's buffers let go, a new
// encoder, the file read in pieces and encoded into pbResult behind the prefix (pbEncoded and
// strEncoded view the Base64 in it; pbFileData stays empty). On failure modBase64 is emptied
// and the failure is returned.
std::optional<platform::Fault> LoadAndEncode(const std::u16string& path,
                                             std::u16string_view prefix = {});

// What Generate needs of the window.
class Host {
 public:
  virtual ~Host() = default;
  virtual std::u16string PathText() = 0;  // the path box's text
  // Replaces the result box's text with the data URI (ASCII), which the box shares rather than
  // copies; an empty one empties the box.
  virtual void SetResultText(const platform::SharedBytes& text) = 0;
  virtual void ShowMessage(std::u16string_view text) = 0;  // modal, critical icon, title 提示
  virtual void FocusPath() = 0;
};

// The Click of the Generate button.
void Run(Host& host);

}  // namespace generate
