#pragma once
// What the X server holds for a window, as a window manager reads it: the properties that
// xprop (x11-utils) prints. The test program runs on an X display (the xcb platform).

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace velmaro::test {

// xprop's lines for the named properties of the window (a window shown on the X display).
inline QString xProperties(QWidget* window, const QStringList& names)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        ADD_FAILURE() << "this test needs an X display";
        return QString();
    }
    if (!QTest::qWaitForWindowExposed(window)) ADD_FAILURE() << "the window is not on the screen";
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-id"), QString::number(window->winId())} + names);
    if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0) {
        ADD_FAILURE() << "xprop (x11-utils, needed here) failed: " << xprop.errorString().toStdString() << " "
                      << xprop.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// The X window a window manager keeps the window over (its WM_TRANSIENT_FOR); 0 when none.
inline WId xTransientFor(QWidget* window)
{
    const QString out = xProperties(window, {QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # 0x([0-9a-fA-F]+)")).match(out);
    return m.hasMatch() ? static_cast<WId>(m.captured(1).toULongLong(nullptr, 16)) : WId(0);
}

}  // namespace velmaro::test
