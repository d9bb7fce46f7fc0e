// Stand-ins, to be replaced: empty windows under the names of windows that other
// subsystems build. Each is registered only when no real factory has that name.
#include "app/Forms.h"

#include "core/AppContext.h"

#include <QLabel>
#include <QMainWindow>
#include <QWidget>

namespace velmaro {

void registerStandIns(AppContext& ctx)
{
    if (!ctx.forms.hasFactory(QStringLiteral("frmMDImain"))) {
        ctx.forms.registerFactory(QStringLiteral("frmMDImain"), [&ctx] {
            auto* w = new QMainWindow;
            w->setObjectName(QStringLiteral("frmMDImain"));
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowTitle(ctx.state.NomeProgramma + ' ' + ctx.state.VersioneProgramma);
            w->resize(1024, 768);
            return w;
        });
    }
}

}  // namespace velmaro
