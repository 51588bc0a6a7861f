#include "generate/generate.h"

#include <new>
#include <stdexcept>

#include "generate/modBase64.h"
#include "platform/files.h"

namespace generate {

std::u16string_view Trim(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const auto last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

std::u16string Extension(std::u16string_view path_text) {
  const auto dot = path_text.rfind(u'.');
  std::u16string ext(
      Trim(dot == std::u16string_view::npos ? path_text : path_text.substr(dot + 1)));
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return ext;
}

std::optional<std::u16string_view> PrefixFor(std::u16string_view extension) {
  for (const ImageFormat& format : kPrefixTable) {
    if (format.extension == extension) return format.prefix;
  }
  return std::nullopt;
}

bool FileExists(const std::u16string& path) {
  return platform::IsOrdinaryFile(path);
}

std::u16string_view FailureMessage(platform::Fault fault) {
  using platform::Fault;
  switch (fault) {
    case Fault::NotFound:
      return u"找不到该文件，它可能已被移动或删除";
    case Fault::Denied:
      return u"没有读取该文件的权限";
    case Fault::NotOrdinary:
      return u"该路径已不是普通文件";
    case Fault::Empty:
      return u"文件是空的，没有可转换的内容";
    case Fault::Overflow:
      return u"文件太大，无法转换（最大 1.5 GB）";
    case Fault::OutOfMemory:
      return u"内存不足，无法转换该文件";
    case Fault::Changed:
      return u"文件在读取时被修改，请重试";
    case Fault::Unreadable:
      return u"无法完整读取该文件";
    case Fault::ReadError:
    case Fault::OutOfRange:
      break;
  }
  return u"读取文件时出错";
}

Check CheckFile(std::u16string_view path_text) {
  Check check;
  std::u16string trimmed(Trim(path_text));
  if (trimmed.size() < 5 || !FileExists(trimmed)) {
    check.message = kSelectImageFile;
    check.focus_path = true;
    return check;
  }
  check.path = std::move(trimmed);
  return check;
}

Check CheckPath(std::u16string_view path_text) {
  Check check = CheckFile(path_text);
  if (!check.message.empty()) return check;
  const auto prefix = PrefixFor(Extension(path_text));
  if (!prefix) {
    check.path.clear();
    check.message = kUnknownFormat;
    return check;
  }
  check.prefix = *prefix;
  return check;
}

namespace {

// The Base64 of a result packs back into the file's bytes.
std::size_t PackBase64(char* text, std::size_t n) {
  return clsB64::DecodeInPlace(reinterpret_cast<std::uint8_t*>(text), n);
}

// The Base64 of packed bytes.
std::size_t UnpackBase64(const char* packed, std::size_t n, char* out) {
  static const clsB64 encoder;
  return encoder.EncodeInto(reinterpret_cast<const std::uint8_t*>(packed), n,
                            reinterpret_cast<std::uint8_t*>(out));
}

// How a result the clipboard alone still holds keeps its text in the file's size.
constexpr platform::SharedBytes::Packing kResultPacking{&PackBase64, &UnpackBase64, 3, 4};

// Runs a step of the encoder; on any failure empties modBase64 and returns the fault.
template <class Step>
std::optional<platform::Fault> Guarded(Step&& step) {
  std::optional<platform::Fault> fault;
  try {
    step();
  } catch (const platform::Failure& failure) {
    fault = failure.fault();
  } catch (const std::bad_alloc&) {
    fault = platform::Fault::OutOfMemory;
  } catch (const std::length_error&) {
    fault = platform::Fault::OutOfMemory;
  }
  if (fault) modBase64::Reset();
  return fault;
}

}  // namespace

std::optional<platform::Fault> LoadAndEncode(const std::u16string& path,
                                             std::u16string_view prefix) {
  // The last run's text goes before this run reads a byte: the two never take memory together.
  modBase64::Reset();
  return Guarded([&] {
    modBase64::NewEncoder();
    // The prefix goes in front of the Base64 once, in the block that is shown and copied.
    const std::string narrow(prefix.begin(), prefix.end());
    modBase64::objB64->LoadEncoded(path, narrow, modBase64::pbResult);
    modBase64::pbResult.SetPacking(&kResultPacking, prefix.size());
    modBase64::pbEncoded =
        modBase64::pbResult.Part(prefix.size(), modBase64::pbResult.size() - prefix.size());
    modBase64::strEncoded = modBase64::pbEncoded.view();
  });
}

void Run(Host& host) {
  const std::u16string path_text = host.PathText();
  const Check check = CheckPath(path_text);
  if (!check.message.empty()) {
    host.ShowMessage(check.message);
    if (check.focus_path) host.FocusPath();
    return;
  }
  // modBase64 lets go of the last text before the box does, so that once the box lets go too
  // the clipboard is its only holder and may keep it packed.
  modBase64::Reset();
  host.SetResultText({});
  // On failure modBase64 has let go of everything before the message opens, so the message
  // box itself has room to show.
  if (const std::optional<platform::Fault> fault = LoadAndEncode(check.path, check.prefix)) {
    host.ShowMessage(FailureMessage(*fault));
    return;
  }
  host.SetResultText(modBase64::pbResult);
}

}  // namespace generate
