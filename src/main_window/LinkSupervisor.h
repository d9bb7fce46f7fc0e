#pragma once
// Link supervision: while the ECU does not answer, the main window's TimerLink sends
// the presence check every 300 ms; when the ECU answers again the link is marked up
// and the first open data window is asked to offer a fresh read of the ECU image.

#include <QString>
#include <functional>

namespace velmaro {

struct AppContext;
class LinkPort;
class VbTimer;

// The flags of the main window that link supervision and the polling tick share.
struct MainWindowFlags {
    bool VerificaLinkInCorso = false;  // a supervision tick is running (its re-entry guard)
    bool VersioneSegnalata = false;    // the ECU-version warning has been given
};

class LinkSupervisor {
public:
    using LabelSetter = std::function<void(const QString&)>;

    LinkSupervisor(AppContext& ctx, LinkPort& port, VbTimer& timerLink, MainWindowFlags& flags,
                   LabelSetter setLinkLabel);

    // One firing of TimerLink.
    void TimerLink_Timer();

    // Consecutive failed presence checks, 0..6.
    int failures() const { return failures_; }

private:
    AppContext& ctx_;
    LinkPort& port_;
    VbTimer& timer_;
    MainWindowFlags& flags_;
    LabelSetter setLinkLabel_;
    int failures_ = 0;
};

// The text of the link label when the ECU does not answer: "<INT_ERR_SER1>. <MESS_ERR_SER1>".
QString linkFailureText(AppContext& ctx);

// After a recovery (or an ECU reset): when the image must be read again, starts the
// delayed re-read offer of the first open window among frmMappe, frmParametriECU,
// frmVettori, frmConfigCentralina, frmVettoriMoltInj, and of that one only.
void AvviaRiletturaDati(AppContext& ctx);

}  // namespace velmaro
