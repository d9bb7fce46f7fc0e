#include "app/Forms.h"

#include "core/AppContext.h"

namespace velmaro {

void registerForms(AppContext& ctx)
{
    // One line per subsystem that registers windows, e.g. registerMainWindowForms(ctx);

    registerStandIns(ctx);  // last: fills in only the names still missing
}

}  // namespace velmaro
