#include "core/frmProgress.h"

#include "core/AppContext.h"
#include "core/Twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

namespace velmaro {

namespace {
const QString kNome = QStringLiteral("frmProgress");
}

frmProgress::frmProgress(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx)
{
    setObjectName(kNome);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(7035), twipsToPixels(2535));

    Frame1 = new QGroupBox(QStringLiteral("Attendere..."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(QStringLiteral("Stato:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblStato = new QLabel(Frame1);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    ProgressBar = new QProgressBar(Frame1);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla Operazioni"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmProgress::cmdAnnulla_Click);
    ridisegno_.setSingleShot(true);
    ridisegno_.setInterval(kRidisegnoMs);
    connect(&ridisegno_, &QTimer::timeout, ProgressBar, qOverload<>(&QWidget::update));

    auto* inner = new QGridLayout(Frame1);
    inner->addWidget(Label1, 0, 0);
    inner->addWidget(lblStato, 0, 1);
    inner->setColumnStretch(1, 1);
    inner->addWidget(ProgressBar, 1, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    outer->addWidget(cmdAnnulla, 0, Qt::AlignHCenter);

    Form_Load();
}

void frmProgress::Form_Load()
{
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect sc = s->geometry();
        move(sc.x() + (sc.width() - width()) / 2, sc.y() + (sc.height() - height()) / 2);
    }
    setWindowTitle(QString());
    // An empty title makes the platform put the program's name in the title bar: the native
    // window gets a blank one, so the bar stays empty as the caption is.
    winId();
    if (QWindow* native = windowHandle()) native->setTitle(QStringLiteral(" "));
    lblStato->setText(ctx_.caption("frmProgress", "lblStato"));
    Label1->setText(ctx_.caption("frmProgress", "Label1"));
    Frame1->setTitle(ctx_.caption("frmProgress", "Frame1"));
}

void frmProgress::registra(AppContext& ctx)
{
    ctx.forms.registerFactory(kNome, [&ctx]() -> QWidget* { return new frmProgress(ctx, ctx.mainWindow); });
}

frmProgress* frmProgress::Carica(AppContext& ctx)
{
    if (!ctx.forms.hasFactory(kNome)) registra(ctx);
    return qobject_cast<frmProgress*>(ctx.forms.load(kNome));
}

void frmProgress::Unload()
{
    if (objectName() == kNome) close();  // not yet closed
    delete this;  // gone now, not at the next turn of the event loop
}

void frmProgress::unloadOpen(AppContext& ctx)
{
    if (auto* w = qobject_cast<frmProgress*>(ctx.forms.find(kNome))) w->Unload();
}

void frmProgress::ImpostaFase(const QString& stato, int max)
{
    lblStato->setText(stato);
    ProgressBar->setMinimum(1);
    ProgressBar->setMaximum(max);
    impostaValore(1);
}

void frmProgress::Avanza()
{
    if (ProgressBar->value() < ProgressBar->maximum()) impostaValore(ProgressBar->value() + 1);
}

void frmProgress::impostaValore(int value)
{
    // The bar would repaint itself at once, between two exchanges with the ECU; it is
    // repainted instead from the event loop, at most every kRidisegnoMs, while the
    // operation waits for its next reply.
    ProgressBar->setAttribute(Qt::WA_UpdatesDisabled, true);
    ProgressBar->setValue(value);
    ProgressBar->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!ridisegno_.isActive()) ridisegno_.start();
}

void frmProgress::cmdAnnulla_Click()
{
    Annullato = true;
    avvisaChiamante();
}

void frmProgress::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QWidget::closeEvent(event);
    // Unloaded: no longer found by name, although Qt deletes it a moment later.
    if (event->isAccepted()) setObjectName(QString());
}

void frmProgress::Form_Unload() { avvisaChiamante(); }

void frmProgress::avvisaChiamante()
{
    if (!FormChiamante.isEmpty()) ctx_.forms.setProperty(FormChiamante, "AnnullaGener", true);
}

}  // namespace velmaro
