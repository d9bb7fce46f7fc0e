/*
 * Wires three timers to the three folder updates and gives the two map-set ones a shared progress
 * window. A timer's signal runs Tick on its update, which calls open, setValue and close on that
 * window within the same tick. The manuals update gets no window.
 */
#include "main_window/DropFolderUpdate.h"

#include "core/AppContext.h"
#include "core/frmProgress.h"
#include "platform/VbTimer.h"

#include <QPointer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace velmaro {

namespace {

// The program's one progress window, as the map-set updates drive it: the main window
// is its caller, the cancel button hidden. Whoever closes it meanwhile (the wait
// notice's rule closes it, whoever opened it) leaves the update to go on without it.
class ProgressWindow : public DropProgress {
public:
    explicit ProgressWindow(AppContext& ctx) : ctx_(ctx) {}
    ~ProgressWindow() override { close(); }

    void open(const QString& status, int max, int value) override
    {
        // If no window comes back, window_ stays null and the later calls do nothing.
        window_ = frmProgress::Carica(ctx_);
        if (!window_) return;
        window_->lblStato->setText(status);
        // The range goes in before the value, because QProgressBar ignores a value outside its
        // range.
        window_->ProgressBar->setMinimum(0);
        window_->ProgressBar->setMaximum(max);
        window_->ProgressBar->setValue(value);
        window_->cmdAnnulla->hide();
        window_->FormChiamante = QStringLiteral("frmMDImain");
        window_->show();
        // Tick copies files without returning to the event loop, so the window is painted at once.
        window_->repaint();
    }
    void setValue(int value) override
    {
        // With three files the bar opens at 1 and reaches 3 after the second; the third leaves it
        // there.
        if (window_) window_->ProgressBar->setValue(value);
    }
    void close() override
    {
        if (window_) window_->Unload();
        window_ = nullptr;
    }

private:
    AppContext& ctx_;
    // Becomes null by itself when the window is destroyed elsewhere, hence the test before each
    // use.
    QPointer<frmProgress> window_;
};

}  // namespace

DropFolderUpdates::DropFolderUpdates(AppContext& ctx, VbTimer& manuali, VbTimer& mappeCng, VbTimer& mappeGpl,
                                     QObject* parent)
    : QObject(parent), progress_(std::make_unique<ProgressWindow>(ctx))
{
    // Runs at each opening, so the text follows the current language; ctx must outlive the
    // updates.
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
