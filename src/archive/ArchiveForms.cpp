/*
 * Registers one factory for each archive window. The lambdas hold a reference to the context, so
 * it must outlive them, and the main window is read when a window is made.
 */
#include "archive/ArchiveForms.h"

#include "archive/frmDelMappatura.h"
#include "archive/frmSaveMappatura.h"
#include "core/AppContext.h"

namespace velmaro {

void registerArchiveForms(AppContext& ctx)
{
    ctx.forms.registerFactory(QStringLiteral("frmSaveMappatura"),
                              [&ctx] { return new frmSaveMappatura(ctx, ctx.mainWindow); });
    ctx.forms.registerFactory(QStringLiteral("frmDelMappatura"),
                              [&ctx] { return new frmDelMappatura(ctx, ctx.mainWindow); });
}

}  // namespace velmaro
