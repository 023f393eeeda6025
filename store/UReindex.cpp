// Index regeneration over the data module's tables.
#include "store/UReindex.h"

#include "base/FolderFile.h"
#include "store/UdmReg.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/Table.h"
#include "store/dbf/TableInUse.h"

namespace orq::store {
namespace {

// What the clerk is told of a table whose indexes could not be regenerated. One that is missing,
// or that another program holds, "does not exist", as always; any other is damaged, and the
// message says so with the engine's finding (which names the file and the fault) for support.
QString regenerationFailure(const QString& name, const std::filesystem::path& file, const dbf::DbfError& error) {
  if (dynamic_cast<const dbf::TableInUse*>(&error) || !std::filesystem::exists(file))
    return QString("No existe la tabla: %1 .Comuniquese con el soporte  técnico de ORQ Central. ").arg(name) +
           kSupportContact;
  return QString("La tabla %1 está dañada y no se pudo abrir.\rDetalle: %2\rComuníquese con el soporte técnico de "
                 "ORQ Central: ")
             .arg(name, QString::fromStdString(error.what())) +
         kSupportContact;
}

}  // namespace

void ReindexAll(Tdm& dm, const std::function<void(int)>& progress) {
  struct Entry {
    QString name, file;
    DbfDataSet* dataSet;
    bool wasOpen;
    int recNo;
  };
  std::vector<Entry> entries = {{"sec", Tdm::kSequenceTable, nullptr, false, 0}};
  for (DbfDataSet* t : dm.tables()) entries.push_back({t->name(), t->tableName(), t, t->active(), t->active() ? t->recNo() : 0});
  for (auto& e : entries)
    if (e.dataSet) e.dataSet->close();

  size_t done = 0;
  for (auto& e : entries) {
    try {
      dbf::Table::openWaiting(folderFile(dm.folder(), e.file.toStdString()), dbf::OpenMode::Shared)->reindex();
    } catch (const dbf::DbfError& error) {
      dm.prompter().message(regenerationFailure(e.name, folderFile(dm.folder(), e.file.toStdString()), error));
      dm.requestTerminate();
    }
    if (e.dataSet && e.wasOpen) e.dataSet->open();
    ++done;
    if (progress) progress(int(done * 100 / entries.size()));
  }
  // Each table opened again before the tables of its look-ups: once all are open, each goes
  // back to the row it showed and reads it whole, its look-ups included.
  for (auto& e : entries) {
    if (!e.dataSet || !e.wasOpen || !e.dataSet->active()) continue;
    e.dataSet->refresh();
    if (e.recNo > 0) e.dataSet->setRecNo(e.recNo);
  }
}

}  // namespace orq::store
