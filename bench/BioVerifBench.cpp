// bioverif_bench: what the verification window does between a print arriving from the reader
// and the request leaving for the central office's verification service (the BMP image read,
// flipped, compressed to WSQ at 0.75, encoded as base64 and put in the SOAP envelope), for the
// 500 × 500 reference fingerprint; target under 50 ms. Beside it, the whole round trip of
// VerificarHuella to the central office simulator on loopback, which decodes the print and
// compares it with the enrolled one. Prints a Markdown table.
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>

#include "bench/WsqFingers.h"
#include "exchange/web/CentralServices.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/VerificationPrint.h"
#include "tests/exchange/CentralSim.h"

namespace {

using namespace orq;
constexpr int kRuns = 31;
constexpr int kRoundTrips = 11;
constexpr double kTarget = 0.050;

QString requestOf(const QByteArray& bmp) {
  const QImage arrived = QImage::fromData(bmp, "BMP");
  QImage flipped(arrived.size(), QImage::Format_Indexed8);
  flipped.setColorTable(arrived.colorTable());
  if (!VoltearBitmap(true, false, arrived, flipped)) throw std::runtime_error("flip failed");
  const QString print = HuellaParaVerificar(flipped);
  return QString::fromUtf8(exchange::web::SoapEnvelope("http://127.0.0.1/", "VerificarHuella",
                                                       {{"AppId", "mperez"}, {"WSQBase64", print}}));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);  // the service client's network runs on its event loop
  const std::optional<bench::GreyFinger> finger = bench::referenceFinger();
  if (!finger) {
    std::cerr << "bioverif_bench: the reference fingerprint fixture is missing\n";
    return 1;
  }
  QTemporaryDir work;
  const std::filesystem::path bmpFile = work.filePath("huella.bmp").toStdString();
  if (!writeGreyBmp(finger->pixels.data(), finger->width, finger->height, bmpFile)) return 1;
  const std::vector<uint8_t> bytes = bench::readBytes(bmpFile);
  const QByteArray bmp(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));

  const bench::Repeated local = bench::repeat(kRuns, [&] { requestOf(bmp); });

  // The simulator enrols the print as the window sends it: flipped vertically.
  const QImage upright = QImage::fromData(bmp, "BMP");
  upright.mirrored(false, true).save(work.filePath("enrolada.bmp"), "BMP");
  test::CentralSim sim;
  sim.setWebData({{"bio", QJsonObject{{"mperez", QJsonObject{{"id", 5}, {"print", work.filePath("enrolada.bmp")}}}}}});
  exchange::web::WebSite site;
  site.host = QString("http://127.0.0.1:%1").arg(sim.web);
  site.nameSpace = site.host + "/";
  QImage flipped(upright.size(), QImage::Format_Indexed8);
  flipped.setColorTable(upright.colorTable());
  VoltearBitmap(true, false, upright, flipped);
  const QString print = HuellaParaVerificar(flipped);
  qint64 answer = 0;
  const bench::Repeated roundTrip =
      bench::repeat(kRoundTrips, [&] { answer = exchange::web::BioORQ(site).VerificarHuella("mperez", print); });

  std::printf("### Biometric verification, reference fingerprint %d × %d\n\n", finger->width, finger->height);
  std::printf("| Step | Median | Fastest | Target |\n|---|---|---|---|\n");
  std::printf("| print arrived → request ready (read BMP, flip, WSQ 0.75, base64 %lld chars, envelope) | %.1f ms | %.1f ms | < %.0f ms |\n",
              static_cast<long long>(print.size()), local.median * 1000, local.fastest * 1000, kTarget * 1000);
  std::printf("| VerificarHuella round trip to the simulator (loopback; it decodes and compares; answered %lld) | %.1f ms | %.1f ms | |\n",
              static_cast<long long>(answer), roundTrip.median * 1000, roundTrip.fastest * 1000);
  return local.median < kTarget && answer == 5 ? 0 : 1;
}
