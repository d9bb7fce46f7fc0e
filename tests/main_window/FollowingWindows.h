#pragma once
// Windows that follow the engine, as the polling tick reaches them by name: each
// records the hook calls it receives (in one shared log, in order) and carries the
// named children the tick and the panel write.

#include "core/FormRegistry.h"
#include "platform/VbTimer.h"

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace velmaro::test {

class FollowingWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool SensTrack MEMBER SensTrack)
public:
    FollowingWindow(const QString& name, QStringList& log) : log_(log)
    {
        setObjectName(name);
        txtTbenz = new QLineEdit(this);
        txtTbenz->setObjectName(QStringLiteral("txtTbenz"));
        tmrToComTar = new VbTimer(this, 0, false);
        tmrToComTar->setObjectName(QStringLiteral("tmrToComTar"));
    }
    bool SensTrack = false;
    QLineEdit* txtTbenz;
    VbTimer* tmrToComTar;
    // Last arguments of RefreshLiveMappa.
    float unit = -1;
    int x = -1, y = -1;
    // What MuoviCursoreMappa leaves as the tick's cursor.
    int cursorRow = 0, cursorColumn = 0;
    std::function<void()> onCursor;

public slots:
    void MuoviCursoreMappa()
    {
        record("MuoviCursoreMappa");
        if (onCursor) onCursor();
    }
    void RefreshLiveMappa(float vMoltQuoz2, int X, int Y)
    {
        record("RefreshLiveMappa");
        unit = vMoltQuoz2;
        x = X;
        y = Y;
    }
    void MuoviCursoreVettoriInj() { record("MuoviCursoreVettoriInj"); }
    void PassoAcquisizioneAvanzata() { record("PassoAcquisizioneAvanzata"); }
    void ControllaStatoTaratura() { record("ControllaStatoTaratura"); }
    void EsecChart() { record("EsecChart"); }

private:
    void record(const char* what) { log_ << objectName() + "." + what; }
    QStringList& log_;
};

// Registers a recording window under each name (created on load, kept by the registry).
inline void registerFollowingWindows(FormRegistry& forms, QStringList& log, const QStringList& names)
{
    for (const QString& name : names)
        forms.registerFactory(name, [name, &log] { return new FollowingWindow(name, log); });
}

}  // namespace velmaro::test
