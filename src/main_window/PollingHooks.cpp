/*
 * Reaches open windows by name and calls their slots through Qt's meta-object system, so the
 * caller needs no window class. A window that is not open, or lacks the slot, gives false or
 * nullptr.
 */
#include "main_window/PollingHooks.h"

#include "core/FormRegistry.h"

#include <QMetaObject>
#include <QWidget>

namespace velmaro::hooks {

bool callSlot(const FormRegistry& forms, const QString& window, std::initializer_list<const char*> names)
{
    QWidget* w = forms.find(window);
    if (!w) return false;
    const QMetaObject* meta = w->metaObject();
    for (const char* slot : names) {
        // The lookup wants the full signature, such as "MuoviCursoreMappa()", while invokeMethod
        // takes the bare name.
        const QByteArray signature = QByteArray(slot) + "()";
        if (meta->indexOfMethod(signature.constData()) < 0) continue;
        // A direct call has finished on return, so the caller can read the cursor state the slot
        // set.
        return QMetaObject::invokeMethod(w, slot, Qt::DirectConnection);
    }
    return false;
}

bool callRefreshLiveMappa(const FormRegistry& forms, float vMoltQuoz2, int X, int Y)
{
    QWidget* w = forms.find(frmMappe);
    if (!w || w->metaObject()->indexOfMethod("RefreshLiveMappa(float,int,int)") < 0) return false;
    return QMetaObject::invokeMethod(w, "RefreshLiveMappa", Qt::DirectConnection, Q_ARG(float, vMoltQuoz2),
                                     Q_ARG(int, X), Q_ARG(int, Y));
}

QObject* childOf(const FormRegistry& forms, const QString& window, const QString& child)
{
    QWidget* w = forms.find(window);
    return w ? w->findChild<QObject*>(child) : nullptr;
}

}  // namespace velmaro::hooks
