// Built as a file of credits/: what it may reach, the host and its own folder, compiles.
#include "credits/credits_screen.h"
#include "host/book_host.h"
#include "host/const.h"

namespace zl {

bool creditsProbeReachesDown(const AppState& app) { return app.ROOT && !Const::strAppName.empty(); }

}  // namespace zl
