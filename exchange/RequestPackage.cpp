#include "exchange/RequestPackage.h"

#include <QFile>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "exchange/PackageFile.h"
#include "imaging/checks/ImageRules.h"
#include "store/HeldRequest.h"
#include "store/RecordHold.h"

namespace orq::exchange {
namespace {

using store::DataSet;

// The package's files, made in a work folder of this process's own (see base/WorkFolder):
// two workstations sending at once never mix their packages.
constexpr const char* kPackage = "ped.dat";
constexpr const char* kCard = "huella.tif";
constexpr const char* kPrints = "huella.zip";
constexpr const char* kDocuments = "docu.tif";
constexpr const char* kPackageArea = "envio";

const QString kNotSent = "No se pudo enviar el pedido";
const QString kAlreadySent = "Este pedido ya fue enviado\r¿Está seguro que desea volver a enviarlo?";

// The package's files (the data file with the person's data, the image copies) go whatever
// happens to the send: nothing private stays in the program folder.
class DropPackageFiles {
 public:
  explicit DropPackageFiles(std::function<void()> drop) : drop_(std::move(drop)) {}
  ~DropPackageFiles() { drop_(); }

 private:
  std::function<void()> drop_;
};

}  // namespace

RequestPackage::RequestPackage(store::Tdm& dm, TSMime& transport, std::function<NetworkAdapters()> identity)
    : dm_(dm), transport_(transport), identity_(std::move(identity)) {}

std::filesystem::path RequestPackage::path(const QString& name) const {
  return folderFile(dm_.folder(), name.toStdString());
}

bool RequestPackage::exists(const QString& name) const {
  return !name.isEmpty() && std::filesystem::is_regular_file(path(name));
}

std::filesystem::path RequestPackage::packaged(const char* name) const { return workFolder(dm_.folder(), kPackageArea) / name; }

bool RequestPackage::isPackaged(const char* name) const { return std::filesystem::is_regular_file(packaged(name)); }

QString RequestPackage::attachment(const char* name) const { return QString::fromStdString(packaged(name).string()); }

void RequestPackage::copy(const QString& from, const char* to) const {
  std::filesystem::copy_file(path(from), packaged(to), std::filesystem::copy_options::overwrite_existing);
}

void RequestPackage::remove(std::initializer_list<const char*> names) const {
  for (const char* name : names) std::filesystem::remove(packaged(name));
}

void RequestPackage::dropPackageFiles() const {
  std::error_code ignored;
  std::filesystem::remove_all(workFolder(dm_.folder(), kPackageArea), ignored);
}

bool RequestPackage::copyDocuments(const QString& documents) const {
  remove({kDocuments});
  if (!exists(documents)) return false;
  copy(documents, kDocuments);
  return true;
}

void RequestPackage::write(const char* name, const QByteArray& bytes) const {
  QFile file(QString::fromStdString(packaged(name).string()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("No se pudo escribir " + std::string(name) + ": " + file.errorString().toStdString());
}

bool RequestPackage::browsingWithNumber(DataSet& requests) {
  if (requests.state() != store::DataSetState::Browse) {
    dm_.prompter().message("Antes de poder enviar el pedido\rdebe terminar de ingresar la información del mismo");
    return false;
  }
  if (requests["C_PED"].isNull()) {
    dm_.prompter().message("Pedido inválido");
    return false;
  }
  return true;
}

bool RequestPackage::send(const QString& recipientsKey, const QString& subject, const QStringList& attachments) {
  return transport_.Send(dm_.GetAmb(recipientsKey), subject, attachments, "");
}

bool RequestPackage::refuse(const QString& text) {
  dm_.prompter().message(text);
  return false;
}

// The transfer waited on the event loop: the request is found again by its key before it is
// marked, so that the mark never lands on another one.
bool RequestPackage::markSent(DataSet& requests, store::HeldRequest& held, bool official) {
  if (!held.regain()) return false;
  dm_.SaveByProgram(requests, [&] {
    if (official) requests["M_ENVIADO"].setValue(true);
    requests["C_EST"].setValue("E");
  });
  return true;
}

// The request is held against every other workstation from its first check to its mark, and
// read afresh: what is checked, packed and marked is the record as it is, and nobody changes
// it between the package and the mark.
bool RequestPackage::enviar_pedido() {
  DataSet& ped = *dm_.ped;
  Prompter& prompter = dm_.prompter();
  if (!browsingWithNumber(ped)) return false;
  std::optional<store::RecordHold> hold;
  if (!store::holdUnlessEditing(ped, hold)) return false;
  store::HeldRequest held(dm_, ped);
  const QString card = dm_.RequestFileName("h"), prints = dm_.RequestFileName("z"),
                documents = dm_.RequestFileName("d");
  if (ped["M_EXCART51"].asBoolean() && !exists(documents))
    return refuse(
        "Si el pedido de informes se realiza con \rexcepción al art.51, debe escanear el \roficio en la sección "
        "Documentación");
  if (ped["M_ESPECIAL"].asBoolean() && !exists(documents))
    return refuse("Si el pedido de informes es especial, debe \rescanear el oficio en la sección Documentación");
  const bool carriesPrints = ped["C_CARPED"].asString() == "C";
  if (carriesPrints) {
    if (!exists(card) && !exists(prints) && ped["B_HUELLA"].isNull())
      return refuse("Debe ingresar las impresiones dactilares");
    if (exists(card) && !imaging::verificar_ficha(path(card), prompter)) return false;
  }
  if (ped["M_ENVIADO"].asBoolean() && prompter.show("Advertencia", kAlreadySent, PromptButtons::YesNo) != PromptAnswer::Yes)
    return false;
  if (ped["M_CONTESTA"].asBoolean()) {
    prompter.show("Error", "¡Este pedido ya fue contestado!\rNo puede volver a enviarlo", PromptButtons::Ok);
    return false;
  }
  if (!held.regain()) return false;  // the questions waited too
  const DropPackageFiles drop([this] { dropPackageFiles(); });
  write(kPackage, OfficialPackage(dm_));
  remove({kCard, kPrints});
  if (exists(prints)) copy(prints, kPrints);
  else if (exists(card)) copy(card, kCard);
  else write(kCard, ped["B_HUELLA"].value().toByteArray());
  QStringList attachments{attachment(kPackage)};
  if (carriesPrints) attachments << attachment(isPackaged(kPrints) ? kPrints : kCard);
  if (copyDocuments(documents)) attachments << attachment(kDocuments);
  if (!send("x_toreg", dm_.GetAmb("x_msgreg"), attachments)) return refuse(kNotSent);
  return markSent(ped, held, true);
}

bool RequestPackage::enviar_pedido_p() {
  DataSet& pedp = *dm_.pedp;
  Prompter& prompter = dm_.prompter();
  if (!browsingWithNumber(pedp)) return false;
  std::optional<store::RecordHold> hold;
  if (!store::holdUnlessEditing(pedp, hold)) return false;
  store::HeldRequest held(dm_, pedp);
  const QString card = dm_.RequestFileName("hp"), prints = dm_.RequestFileName("zp"),
                documents = dm_.RequestFileName("dp");
  if (!exists(card) && !exists(prints)) return refuse("Debe ingresar las impresiones dactilares");
  if (exists(card) && !imaging::verificar_ficha(path(card), prompter)) return false;
  if (dm_.DocRequired) {
    if (!exists(documents)) return refuse("Debe digitalizar la documentación del pedido");
    if (!imaging::verificar_documentacion(path(documents), prompter))
      return refuse("La documentación no está escaneada en el formato correcto");
  }
  const QString state = pedp["C_EST"].asString();
  const auto confirmed = [&](const QString& question) {
    return prompter.show("Advertencia", question, PromptButtons::YesNo) == PromptAnswer::Yes;
  };
  if (state == "E" && !confirmed(kAlreadySent)) return false;
  if (state == "T" &&
      !confirmed("Este pedido fue recibido por ORQ Regional\ry se encuentra en trámite.\r¿Está seguro que desea volver a "
                 "enviarlo?"))
    return false;
  if (state == "C") {
    prompter.show("Error", "Este pedido ya fue contestado por ORQ Central\rNo se puede volver a enviarlo",
                  PromptButtons::Ok);
    return false;
  }
  if (state == "R" && !confirmed("Este pedido fue rechazado\r¿Está seguro que desea volver a enviarlo?")) return false;
  if (!held.regain()) return false;  // the questions waited too
  const DropPackageFiles drop([this] { dropPackageFiles(); });
  write(kPackage, PersonalPackage(dm_, PackageLayout::Personal, identity_()));
  remove({kCard});
  if (exists(card)) copy(card, kCard);
  remove({kPrints});
  if (exists(prints)) copy(prints, kPrints);
  const bool withDocuments = copyDocuments(documents);
  QStringList attachments{attachment(kPackage), attachment(isPackaged(kPrints) ? kPrints : kCard)};
  if (withDocuments) attachments << attachment(kDocuments);
  if (!send("x_toregp", dm_.GetAmb("x_msgregp"), attachments)) return refuse(kNotSent);
  return markSent(pedp, held, false);
}

bool RequestPackage::enviar_correccion_p() {
  DataSet& pedp = *dm_.pedp;
  if (!browsingWithNumber(pedp)) return false;
  std::optional<store::RecordHold> hold;
  if (!store::holdUnlessEditing(pedp, hold)) return false;
  store::HeldRequest held(dm_, pedp);
  const DropPackageFiles drop([this] { dropPackageFiles(); });
  write(kPackage, PersonalPackage(dm_, PackageLayout::Correction, identity_()));
  if (!send("x_toregp", "CORRECCIONP", {attachment(kPackage)})) return refuse(kNotSent);
  return markSent(pedp, held, false);
}

void RequestPackage::enviar_conf() {
  const DropPackageFiles drop([this] { dropPackageFiles(); });
  write("conf.dat", ConfirmationFile());
  send("x_toregp", dm_.GetAmb("x_msgconfp"), {attachment("conf.dat")});
}

}  // namespace orq::exchange
