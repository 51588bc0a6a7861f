// What Generate asks of the window, written down call by call, for tests that run it on real
// files; and the few words those tests compare with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generate/generate.h"
#include "generate/modBase64.h"
#include "platform/memory.h"
#include "platform/shared_bytes.h"
#include "platform/text.h"
#include "tests/support/reference_b64.h"

namespace {

// Keeps, in order, every call Generate makes on the window.
class Recorder final : public generate::Host {
 public:
  explicit Recorder(std::u16string path_text) : path_text_(std::move(path_text)) {}
  std::u16string PathText() override { return path_text_; }
  void SetResultText(const platform::SharedBytes& text) override {
    result = std::u16string(text.begin(), text.end());
    shown = text;  // held as the result box holds it
    // Whether modBase64 still held a text when the box was emptied.
    if (text.empty()) held_at_clear = !modBase64::pbResult.empty();
    calls.push_back(result.empty() ? "clear" : "result");
  }
  void ShowMessage(std::u16string_view text) override {
    message = text;
    in_use_at_message = platform::LargeInUse();
    calls.push_back("message");
  }
  void FocusPath() override { calls.push_back("focus"); }

  std::vector<std::string> calls;
  std::u16string result = u"(untouched)";
  std::u16string message;
  platform::SharedBytes shown;
  std::size_t in_use_at_message = 0;
  bool held_at_clear = false;

 private:
  std::u16string path_text_;
};

inline std::string Utf8(std::u16string_view s) {
  return platform::ToUtf8(s);
}

inline std::string Base64(std::string_view bytes) {
  const auto v = reference::Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::int32_t>(bytes.size()));
  return std::string(v.begin(), v.end());
}

using Calls = std::vector<std::string>;
const Calls kSelectFile{"message", "focus"};
const Calls kUnknown{"message"};
const Calls kDone{"clear", "result"};
const Calls kFailed{"clear", "message"};

}  // namespace
