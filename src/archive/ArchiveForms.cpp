#include "archive/ArchiveForms.h"

#include "core/AppContext.h"

namespace velmaro {

void registerArchiveForms(AppContext& ctx)
{
    (void)ctx;
}

}  // namespace velmaro
