// Files dropped on a Qt window: whatever part of it they land on.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/path.h"

namespace gui::qt {

// What a dropped link names: a file on this machine, its path made from the link's
// percent-decoded bytes (QUrl::toLocalFile would decode them as UTF-8 and lose what is not, and
// would read a host's name as part of the path), or else nothing: a link to another host, or
// one that spells no name a file can have.
std::optional<platform::Path> LocalFile(const QUrl& url);

// Makes the window and every widget in it take drops of links (text/uri-list) and hand the
// first one over: a local file as its path, any other link as its text. Other drops (plain
// text onto the path box) keep their usual handling. While a modal window is up over it, the
// window refuses drops.
void TakeFileDrops(QWidget* window, std::function<void(const platform::Path&)> file_dropped,
                   std::function<void(std::u16string)> link_dropped);

}  // namespace gui::qt
