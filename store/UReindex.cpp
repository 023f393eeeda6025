// Index regeneration over the data module's tables.
#include "store/UReindex.h"

#include "base/FolderFile.h"
#include "store/UdmReg.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/Table.h"

namespace orq::store {

void ReindexAll(Tdm& dm, const std::function<void(int)>& progress) {
  struct Entry {
    QString name, file;
    DbfDataSet* dataSet;
    bool wasOpen;
  };
  std::vector<Entry> entries = {{"sec", Tdm::kSequenceTable, nullptr, false}};
  for (DbfDataSet* t : dm.tables()) entries.push_back({t->name(), t->tableName(), t, t->active()});
  for (auto& e : entries)
    if (e.dataSet) e.dataSet->close();

  size_t done = 0;
  for (auto& e : entries) {
    try {
      dbf::Table table(folderFile(dm.folder(), e.file.toStdString()), dbf::OpenMode::Exclusive);
      table.reindex();
    } catch (const dbf::DbfError&) {
      dm.prompter().message(QString("No existe la tabla: %1 .Comuniquese con el soporte  técnico de ORQ Central. ")
                              .arg(e.name) + kSupportContact);
      dm.requestTerminate();
    }
    if (e.dataSet && e.wasOpen) e.dataSet->open();
    ++done;
    if (progress) progress(int(done * 100 / entries.size()));
  }
}

}  // namespace orq::store
