/*
 * Ties each message name to its member through one table built from the header's list, so a text
 * can be reached by name at run time. Names, keys, lookup and loading all walk that table, so they
 * share one order and spelling.
 */
#include "core/MessageTable.h"

#include "core/ApplicationINI.h"

#include <array>

namespace velmaro {

namespace {
using Member = QString MessageTable::*;
// A pointer to member belongs to no object, so one constant table serves every MessageTable.
struct Entry {
    const char* name;
    Member member;
};
#define VELMARO_MESSAGE_ENTRY(name) Entry{#name, &MessageTable::name},
constexpr std::array kEntries = {VELMARO_MESSAGE_TABLE(VELMARO_MESSAGE_ENTRY)};
#undef VELMARO_MESSAGE_ENTRY
static_assert(kEntries.size() == 91, "the message table holds 91 texts");

// Strips one leading "ini", case-sensitively: "iniMESS_EXIT" gives "MESS_EXIT", and "MESS_EXIT"
// stays as it is.
QString withoutIni(const QString& nameOrKey)
{
    return nameOrKey.startsWith(QLatin1String("ini")) ? nameOrKey.mid(3) : nameOrKey;
}
}  // namespace

const QStringList& MessageTable::names()
{
    static const QStringList n = [] {
        QStringList out;
        for (const auto& e : kEntries) out << QString::fromLatin1(e.name);
        return out;
    }();
    return n;
}

QStringList MessageTable::keys()
{
    QStringList out;
    for (const auto& n : names()) out << QStringLiteral("ini") + n;
    return out;
}

// The pointer leads into this object: a later load changes the text behind it.
const QString* MessageTable::find(const QString& nameOrKey) const
{
    const QString name = withoutIni(nameOrKey);
    for (const auto& e : kEntries)
        if (name == QLatin1String(e.name)) return &(this->*e.member);
    return nullptr;
}

QString MessageTable::text(const QString& nameOrKey) const
{
    const QString* t = find(nameOrKey);
    return t ? *t : QString();
}

void MessageTable::load(const ApplicationINI& ini, const QString& section)
{
    for (const auto& e : kEntries)
        this->*e.member = ini.IniRead(section, QStringLiteral("ini") + QLatin1String(e.name));
}

}  // namespace velmaro
