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

// The truncated mean of the grades of the fingers graded with status 0; 9 when none was.
int PromedioNFIQ(std::span<const int> estados, std::span<const int> calidades);

}  // namespace orq::quality
