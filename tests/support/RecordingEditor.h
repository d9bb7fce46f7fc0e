#pragma once
// An open editor window that records which refresh operations were called on it, and
// can run a test's code in the middle of each (what happens while a refresh runs).

#include <QStringList>
#include <QWidget>
#include <functional>
#include <stdexcept>

namespace velmaro::test {

class RecordingEditor : public QWidget {
    Q_OBJECT
public:
    RecordingEditor(const QString& name, QStringList& log) : log_(log) { setObjectName(name); }
    bool failRefresh = false;
    std::function<void()> during;  // run inside every refresh

public slots:
    void RefreshMappa() { record("RefreshMappa"); }
    void RefreshVettori() { record("RefreshVettori"); }
    void RefreshVettoriInj() { record("RefreshVettoriInj"); }
    void RefreshParam() { record("RefreshParam"); }

private:
    void record(const char* what)
    {
        log_ << objectName() + "." + what;
        if (during) during();
        if (failRefresh) throw std::runtime_error("refresh failed");
    }
    QStringList& log_;
};

}  // namespace velmaro::test
