// The set is declared with the windows incomplete; they are complete here.
#include "requests/windows/RequestWindows.h"

#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/Usup.h"

namespace orq::requests {

RequestWindows::RequestWindows() = default;
RequestWindows::~RequestWindows() = default;
RequestWindows::RequestWindows(RequestWindows&&) noexcept = default;
RequestWindows& RequestWindows::operator=(RequestWindows&&) noexcept = default;

}  // namespace orq::requests
