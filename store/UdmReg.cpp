// The data module's life: start-up in its eleven steps, the reception timer, the end.
#include "store/UdmReg.h"

#include <QScopeGuard>
#include <filesystem>
#include <limits>

#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "base/OfficeBusy.h"
#include "store/HeldRequest.h"
#include "store/SchemaUpgrade.h"
#include "store/UReindex.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/RestoreMdx.h"
#include "store/dbf/Table.h"
#include "store/dbf/TableInUse.h"

namespace orq::store {
namespace {

// Opens the table shared and closes it again, waiting a moment for a table another program
// holds exclusively (a number being drawn, a pack at another workstation's close). A table
// still held after the wait is sound, not damaged: dbf::TableInUse propagates, and nobody may
// copy a backup over the index the other program is working on.
void openAndClose(const std::filesystem::path& path) { dbf::Table::openWaiting(path, dbf::OpenMode::Shared); }

// The tables in the order the data module declares them, with the sequence table first.
std::vector<std::pair<QString, QString>> checkOrder(Tdm& dm) {
  std::vector<std::pair<QString, QString>> order = {{"sec", Tdm::kSequenceTable}};
  for (DbfDataSet* t : dm.tables()) order.emplace_back(t->name(), t->tableName());
  return order;
}

}  // namespace

Tdm::Tdm(std::filesystem::path folder, Prompter& prompter, DataModuleHooks hooks)
    : folder_(std::move(folder)), prompter_(prompter), hooks_(std::move(hooks)) {
  declareTables();
  timer_.setInterval(60000);
  connect(&timer_, &QTimer::timeout, this, &Tdm::TimerTick);
  connect(&OfficeActivity::instance(), &OfficeActivity::free, this, &Tdm::runDeferredReception);
}

Tdm::~Tdm() = default;

void Tdm::requestTerminate() {
  terminateRequested_ = true;
  if (hooks_.terminate) hooks_.terminate();
}

bool Tdm::dmCreate() {
  try {
    ReceptionIdle = true;
    // What a cut-short run of this workstation left (scanned pages, a package, images of an
    // edit): never another workstation's.
    removeOwnWorkFolders(folder_);
    CheckTables();
    upgradeSchema(folder_, prompter_);
    packAtStart("ped.dbf", "ped");
    packAtStart("pedp.dbf", "pedp");
    if (hooks_.reindexAll) hooks_.reindexAll(*this);
    else ReindexAll(*this, {});
    openTables();
    migrateMailPassword();
    if (!tdoc->findField("c_export")) {
      prompter_.message("Debe actualizar las tablas. Por favor, \rpongase en contacto con: " + kSupportContact);
      requestTerminate();
    }
    if (hooks_.createTransport) hooks_.createTransport(*this);
    readStartupSettings();
    normaliseSettings();
    startedUp_ = true;
    return true;
  } catch (const std::exception& e) {
    prompter_.report(QString::fromStdString(e.what()));
  }
  return false;
}

void Tdm::CheckTables() {
  for (const auto& [name, file] : checkOrder(*this)) {
    const auto path = folderFile(folder_, file.toStdString());
    try {
      try {
        openAndClose(path);
        continue;
      } catch (const dbf::TableInUse&) {
        throw std::runtime_error("ERROR: En la apertura de la tabla " + path.filename().string());
      } catch (const dbf::DbfError&) {
      }
      try {
        dbf::RestoreMdx(path);
      } catch (const std::exception& e) {
        throw std::runtime_error(std::string("ERROR: Al reparar Mdx - Msg: ") + e.what());
      }
      try {
        dbf::Table table(path, dbf::OpenMode::Shared);
      } catch (const dbf::DbfError&) {
        throw std::runtime_error("ERROR: En la apertura de la tabla " + path.filename().string());
      }
    } catch (const std::exception& e) {
      prompter_.message(QString("ERROR: Al Chequear tabla - Msg: ") + e.what());
      return;
    }
  }
}

void Tdm::packAtStart(const char* fileName, const char* name) {
  DbfDataSet spare("spare", folder_, fileName);
  try {
    PackTable(spare, true);
  } catch (const std::exception&) {
    prompter_.message(QString("No se pudo empaquetar la tabla \"%1\"").arg(name));
  }
}

void Tdm::openTables() {
  for (DataSet* ds : std::initializer_list<DataSet*>{tram.get(), org.get(), prov.get(), ped.get(), amb.get(),
                                                     nac.get(), tdoc.get(), sexo.get(), prior.get(), pedp.get(),
                                                     sup.get(), Est.get(), expp.get(), res.get(), usu.get(),
                                                     estcent.get(), MTPedp.get(), tdel.get(), carped.get(), url.get()})
    ds->open();
  PedBol->open();
}

void Tdm::migrateMailPassword() {
  if (!amb->findKey({"pop3Pass"})) return;
  const QString clear = amb->fieldByName("X_AMB").asString();
  amb->remove();
  if (amb->findKey({"pop3PwdE"})) amb->edit();
  else {
    amb->insert();
    amb->fieldByName("C_AMB").setValue("pop3PwdE");
  }
  amb->fieldByName("X_AMB").setValue(Complement(clear));
  amb->post();
}

// A frequency that is no whole number of minutes, or whose milliseconds a timer cannot hold,
// is reported and means no automatic reception; the rest of the start goes on.
void Tdm::readReceptionFrequency() {
  constexpr int kMinute = 60000;
  bool isNumber = false;
  const QString frequency = GetAmb("frec_recep");
  const int minutes = frequency.trimmed().toInt(&isNumber);
  timer_.stop();
  if (!isNumber || minutes < 0 || minutes > std::numeric_limits<int>::max() / kMinute) {
    prompter_.message("La frecuencia de recepción de correo \"" + frequency +
                      "\" no es un número entero de minutos válido.\rLa recepción automática queda desactivada.");
    return;
  }
  timer_.setInterval(minutes * kMinute);
  if (minutes > 0) timer_.start();  // an interval of 0 never ticks
}

void Tdm::readStartupSettings() {
  readReceptionFrequency();
  bool isNumber = false;
  MaxAnswers = GetAmb("max_contes").trimmed().toInt(&isNumber);
  if (!isNumber) MaxAnswers = 1;
  LoginRequired = GetAmb("m_segur") == "S";
  PrintOnConfirm = GetAmb("m_impconfp") == "S";
  Nominative = GetAmb("m_nomi") == "S";
  DocRequired = GetAmb("m_obli_doc") != "N";
  const QString device = GetAmb("LiveScan");
  LiveScanEnabled = !device.isEmpty() && device != "Ninguno";
}

void Tdm::normaliseSettings() {
  const QString paymentDate = GetAmb("m_fecpago");
  if (paymentDate != "S" && paymentDate != "N") SetAmb("m_fecpago", "S");
  bool isNumber = false;
  const int days = GetAmb("dias_fpago").trimmed().toInt(&isNumber);
  if (!isNumber || days <= 0) SetAmb("dias_fpago", "365");
  const QString homeService = GetAmb("m_domic");
  if (homeService != "S" && homeService != "N") SetAmb("m_domic", "N");
  DomicEnabled = GetAmb("m_domic") == "S";
  CheckSlipData = GetAmb("m_chkdatbol") != "N";
}

void Tdm::dmDestroy() {
  timer_.stop();
  if (hooks_.purgeDeletedItems) hooks_.purgeDeletedItems();
}

bool Tdm::IsEditingRequest() const {
  const auto editing = [](const DataSet& ds) {
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
  };
  return editing(*ped) || editing(*pedp);
}

void Tdm::ReceiveIfIdle() {
  if (receiving_) return;  // a tick inside the run itself
  if (!ReceptionIdle || OfficeActivity::instance().busy()) {
    receptionDeferred_ = true;
    return;
  }
  if (IsEditingRequest()) return;
  receptionDeferred_ = false;
  ReceptionIdle = false;
  receiving_ = true;
  const auto idle = qScopeGuard([this] {
    receiving_ = false;
    ReceptionIdle = true;
  });
  const ShownRequests shown(*this);
  if (hooks_.receiveAnswers) hooks_.receiveAnswers();
}

void Tdm::runDeferredReception() {
  if (receptionDeferred_ && !IsEditingRequest()) ReceiveIfIdle();
}

// A request saved or cancelled may be what held a deferred run back; it runs from the event
// loop, once the save has finished.
void Tdm::requestStateChanged(const DataSet& requests) {
  if (receptionDeferred_ && requests.state() == DataSetState::Browse)
    QTimer::singleShot(0, this, &Tdm::runDeferredReception);
}

void Tdm::TimerTick() {
  if (hooks_.receptionDisabled && hooks_.receptionDisabled()) {
    timer_.stop();
    return;
  }
  ReceiveIfIdle();
}

void Tdm::recordRefused(DataSet& table, const RecordRefused& refusal) {
  if (ProgramSaving) throw refusal;
  const bool request = &table == ped.get() || &table == pedp.get();
  const QString what = request ? "El pedido " + table["C_PED"].asString() : QString("El registro");
  switch (refusal.reason()) {
    case RecordRefused::Reason::InUse:
      prompter_.warn(what + " está siendo modificado en otra estación (" + refusal.holder() + "). Intente más tarde.");
      break;
    case RecordRefused::Reason::Gone:
      prompter_.warn(what + " fue eliminado en otra estación.\rNo se guardaron los cambios.");
      break;
    case RecordRefused::Reason::Changed:
      prompter_.warn(what + " fue modificado en otra estación mientras se editaba.\rNo se guardaron los cambios: "
                        "cancele la edición y vuelva a editarlo.");
      break;
  }
}

void Tdm::SaveByProgram(DataSet& requests, const std::function<void()>& change) {
  ProgramSaving = true;
  const auto saved = qScopeGuard([this] { ProgramSaving = false; });
  requests.edit();
  try {
    PostPermitted = true;
    change();
    requests.post();
  } catch (...) {
    PostPermitted = false;
    if (requests.state() != DataSetState::Browse) requests.cancel();
    throw;
  }
}

bool Tdm::OpenDocument(const QString& path) {
  if (hooks_.openDocument) hooks_.openDocument(path);
  return true;
}

}  // namespace orq::store
