#pragma once
// The about window: the program's name and version, and a button that starts the
// desktop's system-information program. A child window of the main window, always
// maximised.

#include "core/SysInfo.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace velmaro {

class Dialogs;

// A caption of the user's language by key ("frmAboutCaption").
using TestoLingua = std::function<QString(const QString& key)>;

class frmAbout : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        Dialogs& dialogs;
        TestoLingua testo;
        QString NomeProgramma;
        QString VersioneProgramma;
        SysInfoLocator sysInfo;
    };
    explicit frmAbout(Setup setup, QWidget* parent = nullptr);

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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();

    Setup setup_;
};

}  // namespace velmaro
