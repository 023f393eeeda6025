// orqdb estado against the simulator: the listing and messages printed, the states moved in
// the tables as the window moves them, the exit code.
#include <QProcess>

#include "tests/central/CentralFixture.h"

namespace orq::central {
namespace {

class OrqdbStatusTest : public CentralFixture {
 protected:
  int orqdb(const QStringList& args, QString& out) {
    QProcess tool;
    tool.start(ORQDB_PATH, QStringList{"estado", QString::fromStdString(install.folder.path().string())} + args);
    EXPECT_TRUE(tool.waitForFinished(60000));
    out = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitCode();
  }
  // A field of a request, read with the table opened for the moment only (orqdb's start
  // needs the tables to itself).
  QString stored(bool official, int number, const char* name) {
    store::DataSet& requests = official ? *dm.ped : *dm.pedp;
    requests.open();
    EXPECT_TRUE(requests.findKey({number}));
    const QString value = requests[name].asString();
    requests.close();
    return value;
  }
};

TEST_F(OrqdbStatusTest, TheThreeQueriesPrintTheirListingAndApplyIt) {
  plantOfficial(1520, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}});
  plantPersonal(54, {{"C_EST", std::string("T")}});
  startCentral();
  sim->setWebData({{"official_states", QJsonArray{"1520;C|815"}}, {"personal_results", QJsonArray{"54;C|900,S"}}});
  for (store::DbfDataSet* table : dm.tables()) table->close();
  QString out;
  EXPECT_EQ(orqdb({"web"}, out), 0);
  EXPECT_TRUE(out.contains(Columns({"1520", "CONTESTADO", "U815"}, {10, 30, 10}))) << out.toStdString();
  EXPECT_EQ(stored(true, 1520, "C_EST"), "C");

  EXPECT_EQ(orqdb({"certificados"}, out), 0);
  EXPECT_TRUE(out.contains(Columns({"54", "CONTESTADO", "W900", "SIN ANTECEDENTES"}, {10, 30, 10, 20}))) << out.toStdString();
  EXPECT_EQ(stored(false, 54, "C_RES"), "S");

  EXPECT_EQ(orqdb({"mail"}, out), 0);
  EXPECT_TRUE(out.contains("Se ha efectuado la petición de estado exitosamente")) << out.toStdString();
  EXPECT_EQ(sim->received().back()["subject"].toString(), "GETESTADO");

  sim->webFail("500");
  EXPECT_EQ(orqdb({"web"}, out), 1);
  EXPECT_TRUE(out.contains("Error al obtener el estado de los pedidos oficiales vía Web: ")) << out.toStdString();
  EXPECT_EQ(orqdb({"todo"}, out), 2);
}

}  // namespace
}  // namespace orq::central
