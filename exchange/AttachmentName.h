// What a file name that came with a mail message may become in the program folder. The name
// is the sender's word only: a path ("../../x", "/etc/x", "C:\x") keeps its last component,
// control characters go, and a name that is empty, a dot name, or that of a table, memo or
// index file is refused, so that no attachment is ever written outside the folder or over the
// program's own data.
#pragma once

#include <QString>
#include <optional>

namespace orq::exchange {

std::optional<QString> SafeAttachmentName(const QString& name);

}  // namespace orq::exchange
