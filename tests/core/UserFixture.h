#pragma once
// A program folder of its own with the delivered settings and language files, scripted
// dialogs, and helpers to lay down user archives.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "core/AppContext.h"
#include "core/UserArchive.h"
#include "support/FakeDialogs.h"
#include "support/TestContext.h"

namespace velmaro::test {

struct UserSpec {
    QString name;
    QString password;  // written as it stands (clear text or a hash field)
    std::int16_t level = 0;
};

class UserFixture : public ::testing::Test {
protected:
    QString archivePath() const { return UserArchive::path(ctx); }

    // Users from slot 0 on; other slots unused (level 0, like a fresh file).
    void writeArchive(const std::vector<UserSpec>& users, const QByteArray& extra = {})
    {
        ElencoUtenti list;
        for (size_t i = 0; i < users.size(); ++i)
            list[i] = {users[i].name, users[i].password, users[i].level};
        writeRecords(list, extra);
    }
    void writeRecords(const ElencoUtenti& list, const QByteArray& extra = {})
    {
        writeBytes(UserArchive::serialize(list, ctx.dataCodePage()) + extra);
    }
    void writeBytes(const QByteArray& bytes)
    {
        QFile f(archivePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray archiveBytes() const
    {
        QFile f(archivePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ElencoUtenti archive() const { return UserArchive::parse(archiveBytes(), ctx.dataCodePage()); }

    TestContext t;
    FakeDialogs& dialogs = t.dialogs;
    AppContext& ctx = t.ctx;
};

}  // namespace velmaro::test
