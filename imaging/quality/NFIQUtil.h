// Grading a finger image shown in a slot of the capture window, and the texts of grades and
// statuses the capture and summary windows show.
#pragma once

#include <QImage>
#include <QString>

#include <span>

namespace orq::quality {

// Statuses of a grading besides the grader's own 0 (graded), 1 (empty image) and 2 (too few
// minutiae). The grader is built in, so "library missing" (-1) never arises.
inline constexpr int kEstadoSinImagen = -2;
inline constexpr int kEstadoSinMemoria = -3;
// Average of a set in which no finger was graded.
inline constexpr int kPromedioSinImpresiones = 9;

// Grades the image of a slot: crops it in place to a width that is a multiple of 4, sets
// `grado` (1 best … 5 worst) and returns the status. Without an image: -2, grade untouched;
// -3 when memory is short.
int CalcularNFIQ(QImage& imagen, int& grado);

QString NombreGrado(int grado);
QString TextoEstado(int estado);
// "2 (Muy buena)", "0 (Error: falta huella!, Falta cargar la imagen)".
QString TextoCalidad(int estado, int grado);

// The summary window's line for the average of a set: "Promedio = 1 (Excelente)".
QString TextoPromedio(int promedio);

// The grade of an image the grader could not grade: empty, or with too few minutiae.
inline constexpr int kGradoInservible = 5;

// The average of a set: the truncated mean of the grades of every finger with an image the
// grader looked at (status 0 with its grade; status 1, an empty image, and 2, too few
// minutiae, as the worst grade). A set with such an ungradable finger averages no better than
// 4 ("Regular"), so saving it asks about a retake: a finger of noise or a smear cannot hide
// behind nine good ones. 9 when no finger has an image.
int PromedioNFIQ(std::span<const int> estados, std::span<const int> calidades);

}  // namespace orq::quality
