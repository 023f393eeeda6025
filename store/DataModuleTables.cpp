// The data sets the data module declares: tables with their files, index tags, look-up and
// calculated columns; the two memory tables; the stored queries.
#include "store/UdmReg.h"

namespace orq::store {
namespace {

using C = DataSet::Column;

std::vector<C> names15(std::initializer_list<const char*> names) {
  std::vector<C> columns;
  for (const char* n : names) columns.push_back({n, FieldKind::String, 15});
  return columns;
}

std::vector<C> concat(std::initializer_list<std::vector<C>> parts) {
  std::vector<C> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<C> pendingInternetRequestColumns() {
  return concat({{{"c_ped", FieldKind::Integer, 0}, {"c_reg", FieldKind::Integer, 0}, {"c_tped", FieldKind::String, 1},
                  {"c_pedido", FieldKind::Integer, 0}, {"n_expe", FieldKind::Integer, 0}, {"c_sexo", FieldKind::String, 1}},
                 names15({"x_ape1", "x_ape2", "x_oape", "x_nom1", "x_nom2", "x_nom3", "x_nom1p", "x_nom2p", "x_nom3p",
                          "x_ape1m", "x_ape2m", "x_nom1m", "x_nom2m", "x_nom3m"}),
                 {{"x_nac", FieldKind::String, 30}, {"c_pais", FieldKind::Integer, 0}, {"f_nac", FieldKind::Date, 0},
                  {"x_tdoc", FieldKind::String, 30}, {"c_tdoc", FieldKind::Integer, 0}, {"n_doc", FieldKind::String, 20},
                  {"c_prefijo", FieldKind::String, 20}, {"c_sufijo", FieldKind::String, 20},
                  {"x_usufirma", FieldKind::String, 80}, {"x_cargo", FieldKind::String, 80},
                  {"M_EXCART51", FieldKind::Boolean, 0}}});
}

std::vector<C> paymentSlipRequestColumns() {
  const auto integer = [](const char* n) { return C{n, FieldKind::Integer, 0}; };
  const auto text = [](const char* n, int size) { return C{n, FieldKind::String, size}; };
  const auto date = [](const char* n) { return C{n, FieldKind::Date, 0}; };
  return concat({{integer("c_pedido"), text("c_tped", 1), integer("c_banco"), integer("c_tdoc"), text("c_est", 1),
                  text("c_sexo", 1), text("c_prior", 1), text("c_tram", 1), integer("c_pais"), date("f_ped"),
                  {"v_monto_e", FieldKind::Float, 19}, {"v_monto_m", FieldKind::Float, 19}, integer("n_recibo_e")},
                 names15({"x_ape1", "x_ape2", "x_oape", "x_nom1", "x_nom2", "x_nom3"}),
                 {integer("n_doc"), date("f_nac")},
                 names15({"x_nom1p", "x_nom2p", "x_nom3p", "x_ape1m", "x_ape2m", "x_nom1m", "x_nom2m", "x_nom3m"}),
                 {date("f_entrega"), integer("n_expe"), text("c_expp", 2), text("c_res", 1), integer("n_pront"),
                  integer("n_recibo_m"), text("c_ofi", 2), text("c_rechazo", 18), integer("c_pedorq"),
                  integer("c_regorq"), text("c_clasder", 18), text("c_clasizq", 18), text("c_carped", 1),
                  text("c_resnom", 1), date("f_fin"), integer("n_equipo"), text("c_prefijo", 20), text("c_sufijo", 20),
                  {"m_tramvirtual", FieldKind::Boolean, 0}, text("username", 255), integer("c_pedido_pedpen"),
                  text("c_tped_pedpen", 1), {"m_exc_art51", FieldKind::Boolean, 0}, integer("n_ident"),
                  text("x_apenom_ident", 80), text("c_modaltram", 2), text("x_lugar", 80),
                  text("x_presentar_ante", 80), text("x_nomape_postal", 80), text("x_direc_solic", 80),
                  integer("c_loc_solic"), integer("c_prov_solic"), integer("c_codpos_solic"), text("x_tel_postal", 20),
                  text("x_email_postal", 80), integer("c_pais_solic"), text("c_boleta_web", 11),
                  text("c_segur", 10)}});
}

const QStringList kRequestListColumns = {"SELECT ped.c_ped , ped.f_ped , ped.n_expe,",
                                         " ped.x_ape1, ped.x_nom1, ped.f_con, org.x_org  ",
                                         "FROM \"ped.DBF\" ped , \"org.DBF\" org"};

}  // namespace

void Tdm::declareTables() {
  const auto table = [&](std::unique_ptr<DbfDataSet>& ds, const char* name, const char* file, const char* tag) {
    ds = std::make_unique<DbfDataSet>(name, folder_, file);
    if (tag) ds->setIndexName(tag);
  };
  table(org, "org", "org.DBF", "C_ORG");
  table(prov, "prov", "prov.DBF", "C_PROV");
  table(ped, "ped", "PED.DBF", "C_PED");
  table(nac, "nac", "nac.DBF", "C_NAC");
  table(tdoc, "tdoc", "tdoc.DBF", "C_TDOC");
  table(sexo, "sexo", "sexo.DBF", nullptr);
  table(prior, "prior", "prior.DBF", nullptr);
  table(pedp, "pedp", "Pedp.DBF", "C_PED");
  table(sup, "sup", "sup.dbf", "C_PED");
  table(Est, "Est", "Est.DBF", nullptr);
  table(expp, "expp", "expp.dbf", "X_EXPP");
  table(res, "res", "res.dbf", "C_RES");
  table(usu, "usu", "usu.dbf", "C_LOGIN");
  table(estcent, "estcent", "estcent.DBF", "C_ESTCENT");
  table(tdel, "tdel", "tdel.dbf", "C_TDEL");
  table(tram, "tram", "tram.dbf", "C_TRAM");
  table(amb, "amb", "amb.dbf", "C_AMB");
  table(carped, "carped", "carped.DBF", "C_CARPED");
  table(url, "url", "url.DBF", "N_PRIOR");

  ped->addLookupField("X_EXPP", FieldKind::String, 40, "C_PROVCI", *prov, "C_PROV", "X_PROV");
  pedp->addLookupField("x_nac", FieldKind::String, 40, "C_NAC", *nac, "C_NAC", "X_NAC");
  pedp->addLookupField("x_tdoc", FieldKind::String, 30, "C_TDOC", *tdoc, "C_TDOC", "X_TDOC");
  pedp->addLookupField("x_expp", FieldKind::String, 40, "C_EXPP", *expp, "C_EXPP", "X_EXPP");
  pedp->addLookupField("X_PRIOR", FieldKind::String, 30, "C_PRIOR", *prior, "C_PRIOR", "X_PRIOR");
  pedp->addLookupField("X_SEXO", FieldKind::String, 15, "C_SEXO", *sexo, "C_SEXO", "X_SEXO");
  pedp->addLookupField("X_TRAM", FieldKind::String, 40, "C_TRAM", *tram, "C_TRAM", "X_TRAM");
  pedp->addLookupField("x_est", FieldKind::String, 30, "C_EST", *Est, "C_EST", "X_EST");
  pedp->addCalculatedField("c_pedido", FieldKind::String, 12);
  pedp->events.onCalcFields = [](DataSet& ds) { ds["c_pedido"].setValue("W" + ds["N_EXPE"].asString()); };
  org->addLookupField("x_prov", FieldKind::String, 40, "C_PROV", *prov, "C_PROV", "X_PROV");
  sup->setMaster(ped.get(), "C_PED", "C_PED");

  for (DbfDataSet* t : tables())
    t->events.onRecordRefused = [this](DataSet& ds, const RecordRefused& refusal) { recordRefused(ds, refusal); };

  org->events.beforeDelete = [this](DataSet&) {
    if (!prompter_.confirm("¿Está seguro que desea eliminar este registro?")) throw Abort{};
  };
  ped->events.onStateChange = [this](DataSet& ds) {
    if (hooks_.offenceButtonEnabled) hooks_.offenceButtonEnabled(ds.state() != DataSetState::Browse);
    requestStateChanged(ds);
  };
  pedp->events.onStateChange = [this](DataSet& ds) { requestStateChanged(ds); };

  MTPedp = std::make_unique<MemoryDataSet>("MTPedp", pendingInternetRequestColumns());
  PedBol = std::make_unique<MemoryDataSet>("PedBol", paymentSlipRequestColumns());
  PedBol->addLookupField("x_sexo", FieldKind::String, 15, "c_sexo", *sexo, "C_SEXO", "X_SEXO");
  PedBol->addLookupField("x_nac", FieldKind::String, 40, "c_pais", *nac, "C_NAC", "X_NAC");
  PedBol->addLookupField("x_tdoc", FieldKind::String, 30, "c_tdoc", *tdoc, "C_TDOC", "X_TDOC");

  CpedT = std::make_unique<QueryDataSet>("CpedT", folder_);
  CpedT->sql = kRequestListColumns + QStringList{"WHERE ( ped.c_org = org.c_org )", "ORDER BY ped.c_ped"};
  Cped = std::make_unique<QueryDataSet>("Cped", folder_);
  Cped->sql = kRequestListColumns + QStringList{"WHERE ( ped.c_org = org.c_org ) and ",
                                                "(ped.m_enviado = :m_enviado) and (ped.m_contesta = :m_contesta)",
                                                "ORDER BY ped.c_ped"};
  qConsulta = std::make_unique<QueryDataSet>("qConsulta", folder_);
  qSup = std::make_unique<QueryDataSet>("qSup", folder_);
}

std::vector<DbfDataSet*> Tdm::tables() {
  return {org.get(), prov.get(), ped.get(), nac.get(), tdoc.get(), sexo.get(), prior.get(), pedp.get(), sup.get(),
          Est.get(), expp.get(), res.get(), usu.get(), estcent.get(), tdel.get(), tram.get(), amb.get(), carped.get(),
          url.get()};
}

}  // namespace orq::store
