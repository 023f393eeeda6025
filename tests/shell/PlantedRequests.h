// Requests as a clerk left them after saving, complete enough for every rule of a save, planted
// into an installation's tables for the tests of the program's own wiring.
#pragma once

#include <string>

#include "tests/support/Installation.h"

namespace orq::shell::test {

// An official request of office 12, sent ("E") and carrying fingerprints.
inline void plantOfficial(const orq::test::Installation& install, double number, const std::string& surname) {
  install.plant("PED.DBF", {{"C_PED", number}, {"C_REG", 12.0}, {"C_SEXO", std::string("M")}, {"C_NAC", 1.0},
                            {"C_ORG", 1.0}, {"C_PRIOR", 1.0}, {"C_TDEL", 101.0}, {"C_EST", std::string("E")},
                            {"C_CARPED", std::string("C")}, {"M_ENVIADO", true}, {"M_CONTESTA", false},
                            {"X_APE1", surname}, {"X_NOM1", std::string("ANSELMO")}, {"F_PED", dbf::Date{2026, 3, 2}},
                            {"X_DOM", std::string("AV. DE LOS TILOS 120")}, {"X_LOC", std::string("ALDORIA")},
                            {"C_PROV", 1.0}, {"C_CODPOS", 1200.0}});
}

// A personal request of office 112, paid and not sent yet ("I").
inline void plantPersonal(const orq::test::Installation& install, double number) {
  install.plant("Pedp.DBF", {{"C_PED", number}, {"C_REG", 112.0}, {"C_SEXO", std::string("F")},
                             {"C_TDOC", std::string("DI")}, {"C_NAC", 1.0}, {"C_EST", std::string("I")},
                             {"X_APE1", std::string("LUNARDI")}, {"X_NOM1", std::string("BRISA")},
                             {"N_DOC", 30111222.0}, {"F_NAC", dbf::Date{1990, 5, 17}},
                             {"F_PED", dbf::Date{2026, 3, 3}}, {"F_PAGO", dbf::Date{2026, 3, 1}}, {"C_PRIOR", 1.0},
                             {"C_TRAM", std::string("1")}});
}

}  // namespace orq::shell::test
