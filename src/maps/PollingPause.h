#pragma once
// The live cursor of an editor and the polling timer it pauses.
//
// An editor stops the main window's polling timer (frmMDImain.timerSens) for its own
// ECU work and starts it again at the end, but only while the sensors window is loaded;
// it remembers in TimerSospeso that it stopped the timer. Its two lights show whether
// its cursor runs (green) or stands (red): CursoreAttivo, not the timer itself.

class QWidget;

namespace velmaro {

struct AppContext;
class VbTimer;

class PollingPause {
public:
    // verde and rosso: the window's green and red lights, one on top of the other.
    PollingPause(AppContext& ctx, QWidget* verde, QWidget* rosso);

    bool timerSospeso() const { return timerSospeso_; }
    bool cursoreAttivo() const { return cursoreAttivo_; }

    // The main window's polling timer, or nullptr when there is none.
    VbTimer* pollingTimer() const;

    // The polling pause: with the sensors window loaded the timer stops and TimerSospeso
    // is set; otherwise TimerSospeso is cleared and the timer is left alone.
    void sospendi();
    // The polling resume: when this window stopped the timer, the cursor runs again (green
    // light) and the timer starts.
    void riprendi();
    // The end of loading: as the resume, and the red light when the timer was not stopped.
    void avvia();
    // The cursor stopped by the user (a double click): CursoreAttivo cleared and the polling
    // paused. The caller lets events run and then shows the red light.
    void ferma();
    // The Start/Stop switch. eventiDopoArresto: times the window's events run right
    // after the timer has been stopped.
    void startStop(int eventiDopoArresto);
    // Closing the window: the polling that this window stopped and left stopped (its
    // cursor stands) runs again.
    void chiusura();

    void mostraSemaforo(bool running);

private:
    AppContext& ctx_;
    QWidget* verde_;
    QWidget* rosso_;
    bool timerSospeso_ = false;
    bool cursoreAttivo_ = false;
};

}  // namespace velmaro
