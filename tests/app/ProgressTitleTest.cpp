// The progress window's title bar on an X display: its caption is empty, and the title bar
// shows nothing in its place (not the program's name, which the platform would put there).
#include "XProperties.h"

#include "core/frmProgress.h"
#include "support/TestContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmaro;
using namespace velmaro::test;

TEST(ProgressWindowOnScreen, TheTitleBarShowsNoProgramName)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "this test needs an X display";
    TestContext t;
    auto* progress = new frmProgress(t.ctx);
    progress->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
    EXPECT_TRUE(progress->windowTitle().isEmpty());

    // The title the X server holds for the window, as a window manager reads it.
    const QString out = xProperties(progress, {QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    SCOPED_TRACE(out.toStdString());
    const QRegularExpression quoted(QStringLiteral("= \"(.*)\""));
    int titles = 0;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = quoted.match(line);
        if (!m.hasMatch()) continue;
        ++titles;
        EXPECT_TRUE(m.captured(1).trimmed().isEmpty()) << line.toStdString();
    }
    EXPECT_EQ(titles, 2);
    EXPECT_FALSE(out.contains(QCoreApplication::applicationName()));
    delete progress;
}
