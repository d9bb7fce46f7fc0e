#pragma once
// What a test that walks the registered windows must account for: the names it opens and
// checks, and the names it leaves out, each with the reason. A window registered later
// and forgotten here fails the sweep instead of passing unseen.

#include <QString>
#include <QStringList>
#include <span>

namespace velmaro::test {

// A registered window a sweep does not open, and why.
struct LeftOut {
    const char* name;
    const char* reason;
};

// The registered names that are neither swept nor left out with a reason, and the swept
// or left-out names that nothing registers (a renamed window), each list marked.
inline QStringList unaccountedFor(const QStringList& registered, std::span<const char* const> swept,
                                  std::span<const LeftOut> leftOut)
{
    QStringList known;
    for (const char* name : swept) known << QLatin1String(name);
    for (const LeftOut& l : leftOut) known << QLatin1String(l.name);
    QStringList out;
    for (const QString& name : registered)
        if (!known.contains(name)) out << QStringLiteral("%1 (registered, neither swept nor left out)").arg(name);
    for (const QString& name : known)
        if (!registered.contains(name)) out << QStringLiteral("%1 (listed, not registered)").arg(name);
    if (known.removeDuplicates() > 0) out << QStringLiteral("a name listed twice");
    return out;
}

}  // namespace velmaro::test
