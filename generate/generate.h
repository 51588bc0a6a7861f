// The Generate command: the path box's text through the conversion core's checks, the file
// through its read pipeline into the result block that modBase64 holds, and the data URI or the
// message shown.
#pragma once

#include <string>
#include <string_view>

#include "platform/shared_bytes.h"

namespace generate {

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
  // Makes the blocks results are written into: the window's own kind (Qt's share their bytes
  // with its clipboard as they are), or else the system's large buffers.
  virtual const platform::SharedBytes::BlockMaker& ResultBlocks() {
    return platform::SharedBytes::LargeBlocks();
  }
};

// The Click of the Generate button.
void Run(Host& host);

}  // namespace generate
