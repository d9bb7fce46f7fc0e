/*
 * Builds the about window in code, fills it from the program state and the caption lookup, and
 * offers one action besides closing. The constructor creates and lays out the widgets before it
 * calls Form_Load, which writes into them and so relies on that order. The system-information
 * button asks the locator for a command and hands it to the dialogs object to launch. When either
 * step fails the user gets a message instead.
 */
#include "core/frmAbout.h"

#include "core/AppContext.h"
#include "core/ChildWindow.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace velmaro {

// The locator is taken by value and moved into the window, which keeps it for later clicks, while
// ctx is held by reference and must outlive the window.
frmAbout::frmAbout(AppContext& ctx, SysInfoLocator sysInfo, QWidget* parent)
    : MaximisedWindow(parent), ctx_(ctx), sysInfo_(std::move(sysInfo))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Flags are changed here, before the window is first shown, because setWindowFlags hides a
    // widget that is already visible.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint));

    // Each label is created as a child of the window, which therefore deletes it; the object name
    // lets it be found with findChild.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblProductName = label("lblProductName");
    lblProductName2 = label("lblProductName2");
    lblRelease = label("lblRelease");
    lblDescription = label("lblDescription");
    lblDiritti = label("lblDiritti");
    lblDisclaimer[0] = label("lblDisclaimer_0");
    lblDisclaimer[1] = label("lblDisclaimer_1");
    Picture1 = label("Picture1");
    picIcon = label("picIcon");
    // Without an application icon the pixmap is null and the label simply stays blank.
    picIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    lblDescription->setWordWrap(true);
    lblDiritti->setWordWrap(true);

    QFont big = font();
    big.setPointSize(28);
    big.setBold(true);
    lblProductName->setFont(big);
    lblProductName2->setFont(big);
    lblProductName->setStyleSheet(QStringLiteral("color: red;"));
    lblProductName2->setStyleSheet(QStringLiteral("color: black;"));

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // cmdOK is also the cancel button.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &frmAbout::cmdOK_Click);

    // The two product names lie almost on each other, so that one shades the other.
    auto* grid = new QGridLayout(this);
    grid->addWidget(picIcon, 0, 0);
    grid->addWidget(lblProductName2, 0, 1);
    // Shares cell (0, 1) with lblProductName2. That label was created later, so it is stacked
    // above this one: the black text is drawn over the red.
    grid->addWidget(lblProductName, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    lblProductName->setContentsMargins(2, 2, 0, 0);
    grid->addWidget(lblRelease, 1, 1);
    grid->addWidget(Picture1, 2, 0);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(lblDiritti, 3, 1);
    grid->addWidget(lblDisclaimer[0], 4, 1);
    grid->addWidget(lblDisclaimer[1], 5, 1);
    grid->addWidget(cmdOK, 6, 2);
    grid->addWidget(cmdSysInfo, 7, 2);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);

    Form_Load();
}

// Runs once, at the end of the constructor. A new label or button that shows a translated text
// needs its caption set here.
void frmAbout::Form_Load()
{
    // A widget can be without a screen, so 800 by 600 is assumed then to keep the arithmetic below
    // defined.
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 800, 600);
    move((screenRect.width() - width()) / 2, (screenRect.height() - height()) / 2);
    setWindowTitle(ctx_.caption("frmAbout"));
    lblProductName->setText(ctx_.state.NomeProgramma);
    lblProductName2->setText(ctx_.state.NomeProgramma);
    lblRelease->setText(ctx_.state.VersioneProgramma);
    lblDescription->setText(ctx_.caption("frmAbout", "lblDescription"));
    lblDiritti->setText(ctx_.caption("frmAbout", "lblDiritti"));
    cmdOK->setText(ctx_.caption("frmAbout", "cmdOk"));
    cmdSysInfo->setText(ctx_.caption("frmAbout", "cmdSysInfo"));
    setWindowTitle(ctx_.caption("frmAbout"));
    // This later move replaces the centred position set above: still centred across, but with the
    // top at an eighth of the screen height, so y is 135 on a screen 1080 pixels high.
    move(screenRect.width() / 2 - width() / 2, screenRect.height() / 8);
}

void frmAbout::cmdOK_Click() { unloadWindow(this); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo()
{
    // No command found and a launch that fails both fall through to the same message; only a
    // successful launch returns early.
    if (const auto cmd = sysInfo_.Trova()) {
        if (ctx_.dialogs.Launch(cmd->program, cmd->arguments)) return;
    }
    ctx_.dialogs.MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly,
                        ctx_.state.NomeProgramma);
}

}  // namespace velmaro
