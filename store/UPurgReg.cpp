// The purge queries, the file deletions, the DELETE form of the queries and the packs.
#include "store/UPurgReg.h"

#include "base/Clock.h"
#include "base/FolderFile.h"
#include "store/QueryDataSet.h"
#include "store/UdmReg.h"

namespace orq::store {
namespace {

struct PurgeTarget {
  QStringList sql;
  QStringList filePrefixes;  // per-request files deleted with the request
  DbfDataSet* table;
  int afterQuery, afterDelete, onPackFailure;
};

void purgeOne(Tdm& dm, const PurgeTarget& target, const QDate& cutOff, const std::function<void(int)>& progress) {
  QueryDataSet query("purg", dm.folder());
  query.sql = target.sql;
  query.params["f_con"] = cutOff;
  query.open();
  progress(target.afterQuery);
  if (query.isEmpty()) return;
  const FolderListing files(dm.folder());
  for (query.first(); !query.eof(); query.next())
    for (const QString& prefix : target.filePrefixes) {
      const QString name = QString("%1%2.%3").arg(prefix).arg(query["c_ped"].asInteger()).arg(query["c_reg"].asInteger());
      std::error_code ignored;
      for (const std::filesystem::path& file : files.matches(name.toStdString())) std::filesystem::remove(file, ignored);
    }
  query.close();
  query.sql[0] = "DELETE";
  query.execSql();
  progress(target.afterDelete);
  try {
    dm.PackTable(*target.table, true);
  } catch (const std::exception&) {
    progress(target.onPackFailure);  // the rows are gone; the next start packs the file
  }
}

}  // namespace

void Purge(Tdm& dm, const std::function<void(int)>& progress) {
  const auto report = [&](int value) {
    if (progress) progress(value);
  };
  // Without the settings the retention is unknown, and the default could delete answers an
  // office keeps for longer: a program whose start failed purges nothing.
  if (!dm.startedUp()) return report(100);
  bool isNumber = false;
  int days = dm.GetAmb("dur_guarda").trimmed().toInt(&isNumber);
  if (!isNumber) days = 15;
  const QDate cutOff = Clock::today().addDays(-days);
  purgeOne(dm,
           {{"SELECT c_ped, c_reg ", "FROM \"ped.dbf\" ",
             "WHERE (m_contesta = True) and (f_con IS NOT NULL) and (f_con < :f_con)"},
            {"h", "z", "c"}, dm.ped.get(), 16, 32, 48},
           cutOff, report);
  purgeOne(dm,
           {{"SELECT c_ped, c_reg ", "FROM \"pedp.dbf\" ",
             "WHERE (c_est = \"C\") and (f_con IS NOT NULL) and (f_con < :f_con)"},
            {"hp", "zp", "cp", "dp"}, dm.pedp.get(), 48, 64, 100},
           cutOff, report);
  report(100);
}

}  // namespace orq::store
