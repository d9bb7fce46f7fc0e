// The windows registered by name, and the stand-ins that fill only the missing names.
#include <gtest/gtest.h>

#include "app/Forms.h"
#include "ecu_pages/frmDataLogger.h"
#include "ecu_pages/frmDiagFlags.h"
#include "maps/frmMappe.h"
#include "support/TestContext.h"

#include <QMainWindow>

using namespace velmaro;

TEST(RegisterForms, TheMainWindowAndSensorsWindowExistByName)
{
    test::TestContext t;
    registerForms(t.ctx);
    for (const char* name : {"frmMDImain", "frmSensori"}) {
        QWidget* w = t.ctx.forms.load(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name));
        delete w;
    }
}

TEST(RegisterForms, StandInsNeverReplaceARealWindow)
{
    test::TestContext t;
    QWidget* real = nullptr;
    t.ctx.forms.registerFactory("frmMDImain", [&] {
        real = new QMainWindow;
        real->setObjectName("frmMDImain");
        real->setProperty("real", true);
        return real;
    });
    registerStandIns(t.ctx);
    QWidget* w = t.ctx.forms.load("frmMDImain");
    EXPECT_EQ(w, real);
    EXPECT_TRUE(w->property("real").toBool());
    delete w;
}

TEST(RegisterForms, TheMapEditorIsTheRealOne)
{
    test::TestContext t;
    registerForms(t.ctx);
    QWidget* w = t.ctx.forms.load(QStringLiteral("frmMappe"));
    ASSERT_NE(qobject_cast<frmMappe*>(w), nullptr);
    EXPECT_TRUE(t.ctx.forms.isLoaded(QStringLiteral("frmMappe")));
    delete w;
}

TEST(RegisterForms, TheLoggerAndTheFlagsPageAreTheRealOnes)
{
    test::TestContext t;
    registerForms(t.ctx);
    QWidget* logger = t.ctx.forms.load(QStringLiteral("frmDataLogger"));
    EXPECT_NE(qobject_cast<frmDataLogger*>(logger), nullptr);
    QWidget* flags = t.ctx.forms.load(QStringLiteral("frmDiagFlags"));
    EXPECT_NE(qobject_cast<frmDiagFlags*>(flags), nullptr);
    EXPECT_TRUE(t.dialogs.messages.empty());
    delete logger;
    delete flags;
}
