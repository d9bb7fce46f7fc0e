#include "core/FormRegistry.h"

#include "core/ChildWindow.h"

namespace velmaro {

void FormRegistry::registerFactory(const QString& name, Factory factory)
{
    factories_[name] = std::move(factory);
}

bool FormRegistry::hasFactory(const QString& name) const { return factories_.count(name) != 0; }

QStringList FormRegistry::registeredNames() const
{
    QStringList out;
    for (const auto& [name, factory] : factories_) out << name;
    return out;
}

void FormRegistry::add(QWidget* window)
{
    if (!window) return;
    for (const auto& w : open_)
        if (w == window) return;
    open_.emplace_back(window);
}

QWidget* FormRegistry::find(const QString& name) const
{
    for (const auto& w : open_)
        if (w && w->objectName() == name) return w.data();
    return nullptr;
}

QWidget* FormRegistry::load(const QString& name)
{
    if (QWidget* w = find(name)) return w;
    auto it = factories_.find(name);
    // A window still being made (its load waits for the ECU and lets a second menu click
    // through) is not made a second time.
    if (it == factories_.end() || creating_.count(name)) return nullptr;
    // Being made for as long as the factory runs, however it ends: a factory that throws
    // leaves the name free for the next request.
    creating_.insert(name);
    struct BeingMade {
        std::set<QString>& names;
        const QString name;
        ~BeingMade() { names.erase(name); }
    } const beingMade{creating_, name};
    QPointer<QWidget> w = it->second();
    if (w) {
        if (w->objectName().isEmpty()) w->setObjectName(name);
        add(w);
    }
    return w;
}

QWidget* FormRegistry::show(const QString& name)
{
    QWidget* w = load(name);
    if (!w) return nullptr;
    bringToFront(w);
    return w;
}

bool FormRegistry::call(const QString& name, const char* method)
{
    QWidget* w = find(name);
    if (!w) return false;
    return QMetaObject::invokeMethod(w, method, Qt::DirectConnection);
}

QVariant FormRegistry::property(const QString& name, const char* prop) const
{
    QWidget* w = find(name);
    return w ? w->property(prop) : QVariant();
}

bool FormRegistry::setProperty(const QString& name, const char* prop, const QVariant& value)
{
    QWidget* w = find(name);
    if (!w) return false;
    w->setProperty(prop, value);
    return true;
}

QStringList FormRegistry::loadedNames() const
{
    QStringList out;
    for (const auto& w : open_)
        if (w) out << w->objectName();
    return out;
}

}  // namespace velmaro
