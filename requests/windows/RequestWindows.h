// The request windows and the small windows around them, made once at start and kept until
// the program ends. They reach each other through this set when a clerk's action asks for
// a sibling (the official window opens the offence selection, the query opens a request),
// so the order in which the program makes them does not matter.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "requests/windows/ImagingWindows.h"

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

// What the request windows ask of the central office's services, wired by the program;
// while one is empty its button says it is not available.
struct CentralQueries {
  // The reason the central office gave for rejecting a request; an error of the service
  // throws and reaches the clerk as the general error report.
  std::function<QString(bool personal, int number, int office)> motivoRechazo;
  // The case-management state of a request with a central file number ("U" official, "W"
  // personal), shown to the clerk.
  std::function<void(int number, int fileNumber, int office, const QString& prefix)> estadoPelvar;
};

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
  ImagingWindows Imaging;
  CentralQueries Central;
};

}  // namespace orq::requests
