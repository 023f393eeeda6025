// The request windows and the small windows around them, made once at start and kept until
// the program ends. They reach each other through this set when a clerk's action asks for
// a sibling (the official window opens the offence selection, the query opens a request),
// so the order in which the program makes them does not matter.
#pragma once

#include <memory>

namespace orq::requests {

class TFBusqDel;
class TFped;
class TFOrg;
class TFConsOrg;
class TFConsPed;
class TFPedP;
class TFsup;
class TFbped;
class TFConsulta;

struct RequestWindows {
  RequestWindows();
  ~RequestWindows();
  RequestWindows(RequestWindows&&) noexcept;
  RequestWindows& operator=(RequestWindows&&) noexcept;

  std::unique_ptr<TFBusqDel> BusqDel;
  std::unique_ptr<TFped> Ped;
  std::unique_ptr<TFOrg> Org;
  std::unique_ptr<TFConsOrg> ConsOrg;
  std::unique_ptr<TFConsPed> ConsPed;
  std::unique_ptr<TFPedP> PedP;
  std::unique_ptr<TFsup> Sup;
  std::unique_ptr<TFbped> BPed;
  std::unique_ptr<TFConsulta> Consulta;
};

}  // namespace orq::requests
