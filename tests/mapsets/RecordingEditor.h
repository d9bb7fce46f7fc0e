#pragma once
// An open editor window that records which refresh operations were called on it.

#include <QStringList>
#include <QWidget>
#include <stdexcept>

namespace velmaro::test {

class RecordingEditor : public QWidget {
    Q_OBJECT
public:
    RecordingEditor(const QString& name, QStringList& log) : log_(log) { setObjectName(name); }
    bool failRefresh = false;

public slots:
    void RefreshMappa() { record("RefreshMappa"); }
    void RefreshVettori() { record("RefreshVettori"); }
    void RefreshVettoriInj() { record("RefreshVettoriInj"); }
    void RefreshParam() { record("RefreshParam"); }

private:
    void record(const char* what)
    {
        log_ << objectName() + "." + what;
        if (failRefresh) throw std::runtime_error("refresh failed");
    }
    QStringList& log_;
};

}  // namespace velmaro::test
