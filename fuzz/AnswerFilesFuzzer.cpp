// libFuzzer target for what the central office's mail brings in: the input is read as a mail
// message (headers, leaf parts, their names and decoded contents, as the reception saves
// them), as a resp.dat data file, as a state list (EstOfi.DAT / EstPriv.DAT) and as an
// attachment name. Every reading must end in values or an orderly refusal: a crash, a hang
// or a runaway allocation is a bug, and a name that comes out of SafeAttachmentName may never
// climb out of its folder.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "exchange/AttachmentName.h"
#include "exchange/DataFile.h"
#include "exchange/MimeMessage.h"
#include "exchange/StateList.h"

using namespace orq::exchange;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::string raw(reinterpret_cast<const char*>(data), size);

  const DataFileValues answer = DataFileValues::parse(bytes);
  for (const char* key : {"c_ped", "c_reg", "n_expe"}) (void)answer.integer(key);
  for (const char* key : {"c_est", "x_obs", "n_cert", "c_res"}) (void)answer.text(key);

  const StateList list = ParseStateList(QString::fromLatin1(bytes));
  for (const StateLine& line : list.lines)
    if (line.number <= 0) std::abort();

  if (const auto name = SafeAttachmentName(QString::fromUtf8(bytes.left(300))))
    if (name->contains('/') || name->contains('\\') || *name == "." || *name == "..") std::abort();

  try {
    const auto message = mime::parseMessage(raw);
    (void)mime::readHeader(*message->getHeader());
    for (const mime::MessagePart& part : mime::leafParts(message)) {
      (void)SafeAttachmentName(part.filename);
      if (part.attachment) (void)mime::partBytes(part);
      else (void)mime::partText(part);
    }
  } catch (const std::exception&) {
    // an orderly refusal of a malformed message
  }
  return 0;
}
