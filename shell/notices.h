#pragma once
// What the application says in its own dialogs: the exit confirmation, and the notice for an
// address the platform could not open. Urdu for the reader, with the English texts the system
// box and the driver's dump have always had.

#include <string>

#include "runtime/runtime.h"
#include "runtime/services/drawn_dialog.h"

namespace zl {

DialogText exitConfirmation();
// The notice for an address that did not open: a link, or a mail ("mailto:").
DialogText openFailedNotice(const std::string& url);
// Every address the platform cannot open is told to the user from now on.
void installNotices(Runtime& rt);

}  // namespace zl
