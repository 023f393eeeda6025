// Finger numbering, used for slots, files, menus and messages: 1 to 5 the right hand from the
// thumb, 6 to 10 the left hand.
#pragma once

#include <QString>

namespace orq {

// "Pulgar Derecho" … "Meñique Izquierdo"; "Desconocido" for any other number.
QString NombreDedo(int dedo);

}  // namespace orq
