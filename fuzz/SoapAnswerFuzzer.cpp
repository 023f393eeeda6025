// libFuzzer target for what the central office's web services answer: the input is read as
// a SOAP answer to an operation (its outputs or its fault) and as the procedure data text of
// the internet-application service (items and their look-up by name). Every reading must end
// in values or a WebError: a crash, a hang or a runaway allocation is a bug.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exchange/web/ProcedureData.h"
#include "exchange/web/SoapClient.h"

using namespace orq::exchange::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* operation : {"GetPedidoByTram", "GetPedidoByBoletaDoc"}) {
    try {
      const SoapOutputs outputs = ParseSoapAnswer(bytes, operation);
      for (const QString& value : outputs) (void)value.size();
    } catch (const WebError& error) {
      if (error.text().isEmpty()) std::abort();  // every refusal says why
    }
  }
  const QString text = QString::fromUtf8(bytes);
  const QStringList items = SplitProcedureData(text);
  if (items.size() > text.count('|')) std::abort();
  for (const char* name : {"c_pedido", "x_ape1", "f_nac", ""})
    if (const auto value = ProcedureValue(items, name); value && value->size() > text.size()) std::abort();
  return 0;
}
