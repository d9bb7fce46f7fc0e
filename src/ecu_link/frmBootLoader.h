#pragma once
// The firmware window: while it is open it owns the serial port at "38400,N,8,1" with a
// receive threshold of 1, frame traffic fails at once, and every chunk received goes to
// the monitor dialogue; closing it gives the port back with its saved settings and the
// threshold 9, and opens it again, except while the program is ending (the port then
// stays closed). An ordinary top-level window, not modal, opened by name ("frmBootLoader").

#include "ecu_link/BootLoaderDialogue.h"

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmBootLoader : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int StatoBootLoader READ StatoBootLoader)
public:
    explicit frmBootLoader(AppContext& ctx, QWidget* parent = nullptr);
    ~frmBootLoader() override;

    QLabel* LabelCommento = nullptr;
    QLabel* lblMessaggio = nullptr;
    QPlainTextEdit* txtPath = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    QPushButton* cmdInvia = nullptr;
    QPushButton* cmdEsc = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    BootLoaderDialogue& dialogue() { return *dialogue_; }
    int StatoBootLoader() const { return dialogue_->StatoBootLoader(); }
    // The port's settings text saved at load, given back at unload.
    const QString& ImpostazioniPortaSalvate() const { return impostazioniPortaSalvate_; }

public slots:
    void cmdSfoglia_Click();
    void cmdInvia_Click();
    void cmdEsc_Click();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void refresh();
    void send(const QByteArray& bytes);

    AppContext& ctx_;
    QByteArray ownBuffer_;  // the receive accumulator when no port object exists
    std::unique_ptr<BootLoaderDialogue> dialogue_;
    QString impostazioniPortaSalvate_;
    bool unloaded_ = false;
};

// Lets the menus open the firmware window by name.
void registerFrmBootLoader(AppContext& ctx);

}  // namespace velmaro
