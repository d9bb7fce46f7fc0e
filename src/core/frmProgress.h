#pragma once
// The progress window: a small modeless tool window with a status line and a bar that
// long operations show while they run. The operation sets the status text, drives the
// bar and closes the window; the window only lays out its texts and reports its own
// closing (and its cancel button) to the window that opened it, by setting that
// window's public flag "AnnullaGener" by name.
//
// How an operation uses it:
//   frmProgress* p = frmProgress::Carica(ctx);   // the open one, or a new one
//   p->ImpostaFase(ctx.languageText("UpMappe"), 99);
//   p->cmdAnnulla->hide();
//   p->FormChiamante = QStringLiteral("frmMDImain");
//   p->show();
//   ... p->Avanza(); ...
//   if (p) p->Unload();                           // the unload
// Hold it in a QPointer: someone else may close it while the operation runs.

#include <QString>
#include <QTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace velmaro {

struct AppContext;

class frmProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString FormChiamante MEMBER FormChiamante)
    Q_PROPERTY(bool Annullato MEMBER Annullato)
public:
    explicit frmProgress(AppContext& ctx, QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblStato = nullptr;
    QProgressBar* ProgressBar = nullptr;  // Min, Max and Value as minimum(), maximum(), value()
    QPushButton* cmdAnnulla = nullptr;

    // The registered name of the window that opened this one (the caller); it must
    // offer a public Boolean "AnnullaGener".
    QString FormChiamante;
    // True once the cancel button has been pressed.
    bool Annullato = false;

    // The open progress window, or a new one created through the window registry (the
    // factory is registered first when nobody has registered one). Not shown.
    static frmProgress* Carica(AppContext& ctx);
    // Closes the window now: its unload runs and it is deleted before this returns (call
    // it from outside the window's own event handlers). A window already closed by the
    // user is only deleted.
    void Unload();
    // Unloads the open progress window, whoever opened it; nothing when none is open.
    static void unloadOpen(AppContext& ctx);
    // Registers the window's factory under its name, "frmProgress".
    static void registra(AppContext& ctx);

    // A new phase of an operation: the status text, the bar from 1 to `max`, at 1.
    void ImpostaFase(const QString& stato, int max);
    // Raises the bar by one while it is below its maximum; it never goes past it.
    void Avanza();

public slots:
    void cmdAnnulla_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void avvisaChiamante();
    void impostaValore(int value);

    static constexpr int kRidisegnoMs = 40;
    AppContext& ctx_;
    QTimer ridisegno_;  // the bar's next repaint
};

}  // namespace velmaro
