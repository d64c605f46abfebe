#pragma once
// What the user is told when the marks could not be saved: that they could not, and why, in Urdu
// with the English the dialogs have always had.

#include "runtime/services/drawn_dialog.h"
#include "runtime/services/services.h"

namespace zl {

DialogText saveFailedNotice(StoreFailure why);

}  // namespace zl
