// A demo installation talking to a running central office simulator, mail and web: the mail
// fixture's objects plus the slip operations (with a scripted comparison window) and the
// central status (whose listing, status bar and journal lines are recorded), both over the
// simulator's web side.
#pragma once

#include "central/CentralStatus.h"
#include "central/SlipOperations.h"
#include <QJsonArray>
#include <QJsonObject>

#include "tests/exchange/MailFixture.h"

namespace orq::central {

class CentralFixture : public exchange::MailFixture {
 protected:
  // `extraUrls`: base addresses tried before the simulator's.
  void startCentral(const QStringList& extraUrls = {}, int timeoutSeconds = 3) {
    start();
    sim->configureWeb(dm, extraUrls, timeoutSeconds);
    slips = std::make_unique<SlipOperations>(dm, [this] {
      ++comparisons;
      return continueDespiteDifferences;
    });
    rules.reset();  // its successor attaches to the same table events
    rules = std::make_unique<requests::RequestRules>(
        dm, requests::RequestRulesHooks{[] { return false; }, [] { return QString("mperez"); }, slips.get()});
    status = std::make_unique<CentralStatus>(
        dm, StatusOutput{[this] { listing.clear(); }, [this](const QString& lines) { listing += lines + "\n"; },
                         [this](const QString& text) { statusBar << text; },
                         [this](const QString& line) { journal.AddLine(line); }});
    answers->hooks().procesar_estado = [this](const QString& filePrefix) {
      return status->procesar_estado([this] { ++windowShown; }, filePrefix);
    };
    shown().clear();
  }

  std::vector<std::string>& shown() { return install.prompter.shown; }
  // The listing's lines, without the date of its titles.
  QStringList listingLines() const { return listing.split('\n'); }
  bool listed(const QString& line) const { return listingLines().contains(line); }

  // A request's field as the table holds it now.
  QVariant field(store::DataSet& requests, int number, const char* name) {
    requests.refresh();
    EXPECT_TRUE(requests.findKey({number}));
    return requests[name].value();
  }

  std::unique_ptr<SlipOperations> slips;
  std::unique_ptr<CentralStatus> status;
  int comparisons = 0;
  bool continueDespiteDifferences = false;
  QString listing;
  QStringList statusBar;
  int windowShown = 0;
};

}  // namespace orq::central
