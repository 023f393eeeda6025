// A window's navigator asks the edit rules of its table before every action.
#pragma once

#include "requests/EditRules.h"
#include "widgets/DataNavigator.h"

namespace orq::requests {

using EditRule = NavigatorVerdict (*)(store::Tdm&, NavigatorAction);

void followEditRules(widgets::DataNavigator& navigator, store::Tdm& dm, EditRule rule);

}  // namespace orq::requests
