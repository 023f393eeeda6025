// The program's pictures, drawn rather than shipped: the registry emblem (concentric ridge
// arcs, as on a fingerprint, in a shield) used as window icon, main-window background and
// splash picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace orq::widgets {

QPixmap RegistryEmblem(int size, const QColor& ink = QColor(30, 60, 110));
QIcon ProgramIcon();

}  // namespace orq::widgets
