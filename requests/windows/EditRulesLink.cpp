#include "requests/windows/EditRulesLink.h"

#include "widgets/Guarded.h"

namespace orq::requests {

static_assert(int(widgets::NavigatorButton::Refresh) == int(NavigatorAction::Refresh),
              "the navigator's buttons and the rules' actions are in one order");

void followEditRules(widgets::DataNavigator& navigator, store::Tdm& dm, EditRule rule) {
  navigator.beforeAction = [&dm, rule](widgets::NavigatorButton button) {
    NavigatorVerdict verdict = NavigatorVerdict::Refuse;
    // A rule that carries the action out itself (the personal correction) may meet a refusal.
    widgets::runGuarded(dm.prompter(), [&] { verdict = rule(dm, NavigatorAction(int(button))); });
    return verdict == NavigatorVerdict::Proceed;
  };
}

}  // namespace orq::requests
