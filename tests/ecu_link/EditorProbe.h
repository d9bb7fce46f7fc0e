#pragma once
// An open editing window as the whole-image upload sees it: its refresh operations,
// reached by name, each recorded and able to run a test's code in the middle.

#include <QStringList>
#include <QWidget>
#include <functional>

namespace velmaro::test {

class EditorProbe : public QWidget {
    Q_OBJECT
public:
    EditorProbe(const QString& name, QStringList& calls) : calls_(calls) { setObjectName(name); }
    std::function<void()> during;  // run inside every refresh

public slots:
    void RefreshMappa() { record("RefreshMappa"); }
    void RefreshVettori() { record("RefreshVettori"); }
    void RefreshVettoriInj() { record("RefreshVettoriInj"); }
    void RefreshParam() { record("RefreshParam"); }

private:
    void record(const char* op)
    {
        calls_ << objectName() + '.' + op;
        if (during) during();
    }
    QStringList& calls_;
};

}  // namespace velmaro::test
