// Wiring the request rules to the data module's tables, and the events every request table
// shares: the working-file clean-up when editing starts and when it is cancelled, the delete
// of a request's stored files, the refresh after every save or delete, and the offence filter.
#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "requests/ColumnFit.h"
#include "requests/RequestRules.h"

namespace orq::requests {

using store::DataField;
using store::DataSet;

RequestRules::RequestRules(store::Tdm& dm, RequestRulesHooks hooks)
    : dm_(dm),
      hooks_(std::move(hooks)),
      officialFiles_(dm.folder(), kOfficialWorkArea),
      personalFiles_(dm.folder(), kPersonalWorkArea) {
  attach();
}

const WorkingFiles& RequestRules::filesOf(const DataSet& requests) const {
  return &requests == dm_.pedp.get() ? personalFiles_ : officialFiles_;
}

RequestRules::~RequestRules() { detach(); }

void RequestRules::attach() {
  auto& ped = dm_.ped->events;
  ped.onNewRecord = [this](DataSet& ds) { pedNewRecord(ds); };
  ped.beforeInsert = ped.beforeEdit = [this](DataSet& ds) { BeforeEdit(ds); };
  ped.afterEdit = [this](DataSet& ds) { pedAfterEdit(ds); };
  ped.beforePost = [this](DataSet& ds) { pedBeforePost(ds); };
  ped.beforeDelete = [this](DataSet& ds) { pedBeforeDelete(ds); };
  auto& pedp = dm_.pedp->events;
  pedp.onNewRecord = [this](DataSet& ds) { pedpNewRecord(ds); };
  pedp.beforeInsert = pedp.beforeEdit = [this](DataSet& ds) { BeforeEdit(ds); };
  pedp.afterEdit = [this](DataSet& ds) { pedpAfterEdit(ds); };
  pedp.beforePost = [this](DataSet& ds) { pedpBeforePost(ds); };
  pedp.beforeDelete = [this](DataSet& ds) { pedpBeforeDelete(ds); };
  dm_.sup->events.beforeInsert = [this](DataSet& ds) { supBeforeInsert(ds); };
  dm_.sup->events.beforePost = [this](DataSet& ds) { supBeforePost(ds); };
  dm_.org->events.beforePost = [this](DataSet& ds) { orgBeforePost(ds); };

  const auto flush = [this](DataSet& ds) { FlushBuffers(ds); };
  for (DataSet* table : std::initializer_list<DataSet*>{dm_.org.get(), dm_.sup.get(), dm_.usu.get()})
    table->events.afterPost = table->events.afterDelete = flush;
  for (DataSet* request : std::initializer_list<DataSet*>{dm_.ped.get(), dm_.pedp.get()}) {
    request->events.afterPost = flush;
    request->events.afterCancel = [this](DataSet& ds) { AfterCancel(ds); };
    request->events.afterDelete = [this](DataSet& ds) {
      deleteConfirmedFiles(ds);
      FlushBuffers(ds);
    };
    // Field objects are made when a table opens.
    request->events.afterOpen = [this](DataSet& ds) { attachFieldChanges(ds); };
    if (request->active()) attachFieldChanges(*request);
  }
  dm_.tdel->setFilter([this](DataSet& ds) { return tdelFilterRecord(ds); });
}

void RequestRules::attachFieldChanges(DataSet& table) {
  if (&table == dm_.ped.get()) table["C_ORG"].onChange = [this](DataField& f) { pedC_ORGChange(f); };
  else table["C_TRAM"].onChange = [this](DataField& f) { pedpC_TRAMChange(f); };
}

void RequestRules::detach() {
  for (DataSet* request : std::initializer_list<DataSet*>{dm_.ped.get(), dm_.pedp.get()}) {
    auto& e = request->events;
    e.onNewRecord = e.beforeInsert = e.beforeEdit = e.afterEdit = e.beforePost = e.beforeDelete = nullptr;
    e.afterPost = e.afterCancel = e.afterDelete = e.afterOpen = nullptr;
    // Field objects outlive a close: clear the handler whether the table is open or not.
    if (DataField* watched = request->findField(request == dm_.ped.get() ? "C_ORG" : "C_TRAM")) watched->onChange = nullptr;
  }
  for (DataSet* table : std::initializer_list<DataSet*>{dm_.org.get(), dm_.sup.get(), dm_.usu.get()})
    table->events.afterPost = table->events.afterDelete = nullptr;
  dm_.sup->events.beforeInsert = dm_.sup->events.beforePost = dm_.org->events.beforePost = nullptr;
  dm_.tdel->setFilter(nullptr);
}

void RequestRules::refuseUnless(bool passed) const {
  if (!passed) throw store::Abort{};
}

void RequestRules::refuseMisfit(store::DbfDataSet& record) {
  const QString message = columnMisfit(record);
  if (message.isEmpty()) return;
  dm_.prompter().message(message);
  throw store::Abort{};
}

void RequestRules::handOverAndClean(const DataSet& requests, const std::vector<WorkingFiles::HandOver>& plan) {
  if (dm_.ProgramSaving) return;
  const WorkingFiles& files = filesOf(requests);
  refuseUnless(files.handOver(plan, [this](const QString& prefix) { return dm_.RequestFileName(prefix); },
                              dm_.prompter()));
  files.removeWorkingFiles();
}

QString RequestRules::programVersion() const {
  return QString(dm_.VersionText).remove("Versión").trimmed();
}

QVariant RequestRules::setting(const QString& key) const {
  bool isNumber = false;
  const int value = dm_.GetAmb(key).trimmed().toInt(&isNumber);
  return isNumber ? QVariant(value) : QVariant();
}

void RequestRules::BeforeEdit(DataSet& request) {
  // Images left from another record must never be handed over to this one. A save of the
  // program's own hands nothing over and leaves the clerk's pending images alone.
  if (dm_.ProgramSaving) return;
  filesOf(request).removeWorkingFiles();
}

void RequestRules::AfterCancel(DataSet& request) {
  // The images captured for an edit the clerk threw away go with it: they hold the person's
  // card and papers. Only this window's: the other window's are in an area of their own.
  if (dm_.ProgramSaving) return;
  filesOf(request).removeWorkingFiles();
}

void RequestRules::confirmDelete(const QStringList& prefixes) {
  filesOfDeletedRequest_.clear();
  refuseUnless(dm_.prompter().confirm("¿Está seguro que desea eliminar este registro?"));
  for (const QString& prefix : prefixes)
    if (const QString name = dm_.RequestFileName(prefix); !name.isEmpty()) filesOfDeletedRequest_.push_back(name);
}

void RequestRules::deleteConfirmedFiles(DataSet&) {
  // Only once the record is gone: a delete the engine refuses keeps the request's files.
  std::error_code missingIsFine;
  for (const QString& name : filesOfDeletedRequest_)
    std::filesystem::remove(folderFile(dm_.folder(), name.toStdString()), missingIsFine);
  filesOfDeletedRequest_.clear();
}

void RequestRules::pedBeforeDelete(DataSet&) { confirmDelete({"h", "z", "c"}); }

// The documentation ("dp") stays.
void RequestRules::pedpBeforeDelete(DataSet&) { confirmDelete({"hp", "zp", "cp"}); }

void RequestRules::FlushBuffers(DataSet& table) {
  BusyCursor busy;
  const char* keyName = nullptr;
  if (&table == dm_.ped.get() || &table == dm_.pedp.get()) keyName = "C_PED";
  else if (&table == dm_.org.get()) keyName = "C_ORG";
  else if (&table == dm_.usu.get()) keyName = "C_LOGIN";
  const QVariant key = keyName ? table[keyName].value() : QVariant();
  // Reopening shows what other clerks on the shared folder saved meanwhile.
  table.close();
  table.open();
  if (!key.isNull()) table.findKey({key});
}

bool RequestRules::tdelFilterRecord(DataSet& tdel) {
  if (tdelFilterText.isEmpty()) return true;
  return tdel["X_TDEL"].asString().toLower().contains(tdelFilterText);
}

}  // namespace orq::requests
