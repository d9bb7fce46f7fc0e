#pragma once
// The open windows of the program, by exact name (their objectName), hidden ones
// included, and the factories that create a window by name. Lower subsystems open
// and talk to the windows of higher ones only by name: a window's public operations
// are Qt slots or Q_INVOKABLE methods and its public flags are Qt properties, so
// call("frmMappe", "RefreshMappa") reaches the map editor without knowing its class.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace velmaro {

class FormRegistry {
public:
    using Factory = std::function<QWidget*()>;

    // The factory that creates the window called `name` (it must set that objectName).
    void registerFactory(const QString& name, Factory factory);
    bool hasFactory(const QString& name) const;
    // The names that have a factory, in alphabetical order.
    QStringList registeredNames() const;

    // Records a window as open (done by create(); windows made elsewhere call it themselves).
    void add(QWidget* window);

    // The open window of that exact name, or nullptr ("FormCaricato").
    QWidget* find(const QString& name) const;
    bool isLoaded(const QString& name) const { return find(name) != nullptr; }

    // Creates the window with its factory when it is not open (without showing it);
    // returns the open one otherwise; nullptr when there is no factory, or while its
    // factory runs (a second request during the window's load makes no second window).
    QWidget* load(const QString& name);

    // A menu's "open": brings the window to the front when it is open, else creates and shows it.
    QWidget* show(const QString& name);

    // Calls a public operation of an open window; false when not open or no such operation.
    bool call(const QString& name, const char* method);

    // Reads or writes a public flag of an open window; an invalid QVariant when not open.
    QVariant property(const QString& name, const char* prop) const;
    bool setProperty(const QString& name, const char* prop, const QVariant& value);

    // Names of the open windows, in the order they were opened.
    QStringList loadedNames() const;

private:
    std::map<QString, Factory> factories_;
    std::vector<QPointer<QWidget>> open_;
    std::set<QString> creating_;
};

}  // namespace velmaro
