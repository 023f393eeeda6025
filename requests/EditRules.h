// The edit rules that the navigators of the request, alias and body windows apply before the
// data module sees their action: saving and inserting wait while mail is received, a sent
// official request and its aliases stay as sent unless rejected, and editing a personal
// request that the central office already holds turns it into a correction ("D").
//
// Every navigator of these windows calls its function first: it also sets PostPermitted,
// true exactly for Save, so that the save checks know a clerk asked for the save.
#pragma once

#include "store/UdmReg.h"

namespace orq::requests {

enum class NavigatorAction { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

enum class NavigatorVerdict {
  Proceed,  // the navigator carries out its action
  Refuse,   // the action is refused (its message was shown)
  Done,     // the rule carried the action out itself; the navigator skips its own
};

NavigatorVerdict officialRequestAction(store::Tdm& dm, NavigatorAction action);
NavigatorVerdict personalRequestAction(store::Tdm& dm, NavigatorAction action);
NavigatorVerdict aliasAction(store::Tdm& dm, NavigatorAction action);
NavigatorVerdict bodyAction(store::Tdm& dm, NavigatorAction action);

}  // namespace orq::requests
