// Files dropped on a Qt window: whatever part of it they land on.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

namespace gui {

// Makes the window and every widget in it take drops of links (text/uri-list) and hand the
// first one over: a local file as its native path, any other link as its text. Other drops
// (plain text onto the path box) keep their usual handling. While a modal window is up over
// it, the window refuses drops.
void TakeFileDrops(QWidget* window, std::function<void(std::u16string)> dropped);

}  // namespace gui
