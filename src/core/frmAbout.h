#pragma once
// The about window: the program's name and version, and a button that starts the
// desktop's system-information program. A child window of the main window, always
// maximised.

#include "core/MaximisedPage.h"
#include "core/SysInfo.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmAbout : public MaximisedWindow {
    Q_OBJECT
public:
    // sysInfo: where the system-information program is looked for.
    frmAbout(AppContext& ctx, SysInfoLocator sysInfo, QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblProductName2 = nullptr;
    QLabel* lblRelease = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDiritti = nullptr;
    QLabel* lblDisclaimer[2] = {nullptr, nullptr};
    QLabel* Picture1 = nullptr;
    QLabel* picIcon = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the system-information program, or says it is unavailable.
    void StartSysInfo();

private:
    void Form_Load();

    AppContext& ctx_;
    SysInfoLocator sysInfo_;
};

}  // namespace velmaro
