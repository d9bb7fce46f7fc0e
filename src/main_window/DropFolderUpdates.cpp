#include "main_window/DropFolderUpdate.h"

#include "core/AppContext.h"
#include "platform/VbTimer.h"

#include <QPointer>
#include <QProgressDialog>

namespace velmaro {

namespace {

// STAND-IN, to be replaced by the program's progress window (frmProgress) once it is in:
// a plain modeless progress dialog with the same status line and bar, no cancel button.
class ProgressWindowStandIn : public DropProgress {
public:
    explicit ProgressWindowStandIn(AppContext& ctx) : ctx_(ctx) {}
    ~ProgressWindowStandIn() override { delete window_; }

    void open(const QString& status, int max, int value) override
    {
        if (!window_) {
            window_ = new QProgressDialog(ctx_.mainWindow);
            window_->setObjectName(QStringLiteral("frmProgress"));
            window_->setWindowFlag(Qt::Tool);
            window_->setCancelButton(nullptr);
            window_->setModal(false);
            window_->setMinimumDuration(0);
            window_->setAutoClose(false);
            window_->setAutoReset(false);
        }
        window_->setLabelText(status);
        window_->setRange(0, max);
        window_->setValue(value);
        window_->show();
        window_->repaint();
    }
    void setValue(int value) override
    {
        if (window_) window_->setValue(value);
    }
    void close() override { delete window_; }

private:
    AppContext& ctx_;
    QPointer<QProgressDialog> window_;
};

}  // namespace

DropFolderUpdates::DropFolderUpdates(AppContext& ctx, VbTimer& manuali, VbTimer& mappeCng, VbTimer& mappeGpl,
                                     QObject* parent)
    : QObject(parent), progress_(std::make_unique<ProgressWindowStandIn>(ctx))
{
    auto status = [&ctx] { return ctx.languageText(QStringLiteral("frmMDIMainCaricaMappe")); };
    manuali_ = std::make_unique<DropFolderUpdate>(DropFolderUpdate::Manuals, ctx.paths, ctx.dialogs, manuali);
    cng_ = std::make_unique<DropFolderUpdate>(DropFolderUpdate::MappeCng, ctx.paths, ctx.dialogs, mappeCng,
                                              progress_.get(), status);
    gpl_ = std::make_unique<DropFolderUpdate>(DropFolderUpdate::MappeGpl, ctx.paths, ctx.dialogs, mappeGpl,
                                              progress_.get(), status);
    connect(&manuali, &VbTimer::Timer, this, [u = manuali_.get()] { u->Tick(); });
    connect(&mappeCng, &VbTimer::Timer, this, [u = cng_.get()] { u->Tick(); });
    connect(&mappeGpl, &VbTimer::Timer, this, [u = gpl_.get()] { u->Tick(); });
}

DropFolderUpdates::~DropFolderUpdates() = default;

}  // namespace velmaro
