// Grading the image of a finger slot with our grader, and the grade and status texts.
#include "imaging/quality/NFIQUtil.h"

#include <algorithm>

#include "imaging/quality/NfiqGrader.h"

namespace orq::quality {

int CalcularNFIQ(QImage& imagen, int& grado) {
    if (imagen.isNull() || imagen.width() == 0) return kEstadoSinImagen;
    const int width = imagen.width() - imagen.width() % 4;
    if (width != imagen.width()) imagen = width > 0 ? imagen.copy(0, 0, width, imagen.height()) : QImage();

    NfiqGrading grading;  // no column left: an empty image
    if (width > 0) {
        // The grader reads 8-bit grey rows top first; a grey image is shared, not copied.
        const QImage grey = imagen.convertToFormat(QImage::Format_Grayscale8);
        if (grey.isNull()) return kEstadoSinMemoria;
        grading = CalificarHuella({grey.constBits(), grey.width(), grey.height(),
                                   static_cast<int>(grey.bytesPerLine())});
    }
    grado = grading.grade;
    return grading.status;
}

QString NombreGrado(int grado) {
    switch (grado) {
        case 0: return QStringLiteral("Error: falta huella!");
        case 1: return QStringLiteral("Excelente");
        case 2: return QStringLiteral("Muy buena");
        case 3: return QStringLiteral("Buena");
        case 4: return QStringLiteral("Regular");
        case 5: return QStringLiteral("Mala");
        case kPromedioSinImpresiones: return QStringLiteral("Error: No hay impresiones");
        default: return QString();
    }
}

QString TextoEstado(int estado) {
    switch (estado) {
        case 1: return QStringLiteral("Imagen vacía");
        case 2: return QStringLiteral("Faltan minucias");
        case -1: return QStringLiteral("ERROR: Falta GBNFIQ.DLL");
        case kEstadoSinImagen: return QStringLiteral("Falta cargar la imagen");
        case kEstadoSinMemoria: return QStringLiteral("Falta memoria para procesar la imagen");
        default: return QString();
    }
}

QString TextoCalidad(int estado, int grado) {
    QString texto = QString::number(grado) + QStringLiteral(" (") + NombreGrado(grado);
    const QString estadoTexto = TextoEstado(estado);
    if (!estadoTexto.isEmpty()) texto += QStringLiteral(", ") + estadoTexto;
    return texto + QStringLiteral(")");
}

QString TextoPromedio(int promedio) {
    return QStringLiteral("Promedio = ") + QString::number(promedio) + QStringLiteral(" (") +
           NombreGrado(promedio) + QStringLiteral(")");
}

int PromedioNFIQ(std::span<const int> estados, std::span<const int> calidades) {
    int suma = 0, graduadas = 0;
    bool inservible = false;
    for (size_t i = 0; i < estados.size() && i < calidades.size(); ++i) {
        if (estados[i] < 0 || estados[i] > 2) continue;  // no image, or no grading
        // An empty image and one with too few minutiae are the worst grade, whatever was stored.
        const bool graduada = estados[i] == 0;
        suma += graduada ? calidades[i] : kGradoInservible;
        inservible = inservible || !graduada;
        ++graduadas;
    }
    if (graduadas == 0) return kPromedioSinImpresiones;
    const int promedio = suma / graduadas;
    return inservible ? std::max(promedio, kGradoInservible - 1) : promedio;
}

}  // namespace orq::quality
