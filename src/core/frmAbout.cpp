#include "core/frmAbout.h"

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

frmAbout::frmAbout(Setup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint));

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

void frmAbout::Form_Load()
{
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 800, 600);
    move((screenRect.width() - width()) / 2, (screenRect.height() - height()) / 2);
    const auto testo = [this](const char* key) {
        return setup_.testo ? setup_.testo(QString::fromLatin1(key)) : QString();
    };
    setWindowTitle(testo("frmAboutCaption"));
    lblProductName->setText(setup_.NomeProgramma);
    lblProductName2->setText(setup_.NomeProgramma);
    lblRelease->setText(setup_.VersioneProgramma);
    lblDescription->setText(testo("frmAboutlblDescription"));
    lblDiritti->setText(testo("frmAboutlblDiritti"));
    cmdOK->setText(testo("frmAboutcmdOk"));
    cmdSysInfo->setText(testo("frmAboutcmdSysInfo"));
    setWindowTitle(testo("frmAboutCaption"));
    move(screenRect.width() / 2 - width() / 2, screenRect.height() / 8);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepMaximised(this);
}

void frmAbout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) keepMaximised(this);
}

void frmAbout::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible()) keepMaximised(this);
}

void frmAbout::cmdOK_Click() { unloadWindow(this); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

void frmAbout::StartSysInfo()
{
    if (const auto cmd = setup_.sysInfo.Trova()) {
        if (setup_.dialogs.Launch(cmd->program, cmd->arguments)) return;
    }
    setup_.dialogs.MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly,
                          setup_.NomeProgramma);
}

}  // namespace velmaro
