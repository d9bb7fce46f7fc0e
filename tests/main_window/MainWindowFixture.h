#pragma once
// A program folder of its own for each test, with the delivered settings and language
// files; fake dialogs, a scripted link port and a fresh context on it. The windows of
// the subsystems this test program links are the real ones; those of the map sets, the
// archive and the calibration are doubles (support/WindowDoubles.h).

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "ecu_pages/frmDataLogger.h"
#include "ecu_pages/frmDiagnosi.h"
#include "ecu_pages/frmParametriECU.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmAnnotazioni.h"
#include "main_window/frmMDImain.h"
#include "maps/frmMappe.h"
#include "maps/frmVettori.h"
#include "platform/VbTimer.h"
#include "support/FakeDialogs.h"
#include "support/FakeLinkPort.h"
#include "support/TestContext.h"
#include "support/WindowDoubles.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace velmaro::test {

// Every COM number names a device of its own ("/dev/velmaro-com7" for COM7), whatever
// devices this machine has.
struct NamedComDevices {
    NamedComDevices()
    {
        for (int n = 1; n <= 12; ++n)
            qputenv(QByteArray("VELMARO_COM") + QByteArray::number(n), "/dev/velmaro-com" + QByteArray::number(n));
    }
    ~NamedComDevices()
    {
        for (int n = 1; n <= 12; ++n) qunsetenv(QByteArray("VELMARO_COM") + QByteArray::number(n));
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { newContext(); }

    void TearDown() override { dropWindow(); }

    // A fresh program folder and context (settings: COM1 at 38400) on an empty ECU image, in
    // the language of that index (0 Italiano ... 7 Tedesco).
    void newContext(int languageIndex = 0)
    {
        dropWindow();
        t = std::make_unique<TestContext>(languageIndex);
        ctx = &t->ctx;
        ctx->endProgram = [this] { ++programEnds; };
        image = EcuImage();
        ctx->image = &image;
        setSetting("Impostazioni", "PortaSeriale", "1");
        setSetting("Impostazioni", "BaudRate", "5");
        port = FakeLinkPort();
        registerMainWindowForms(*ctx, port, [this](int n) { return presentPorts.count(n) != 0; });
        registerMapsForms(*ctx);
        registerVectorEditor(*ctx);
        registerDiagnosisPage(*ctx);
        registerParamPage(*ctx);
        registerDataLogger(*ctx);
        frmAnnotazioni::registra(*ctx);
        registerWindowDoubles(*ctx);
    }

    // Creates and loads the main window as the start-up does.
    frmMDImain* loadMainWindow()
    {
        window = static_cast<frmMDImain*>(ctx->forms.load(QStringLiteral("frmMDImain")));
        return window;
    }

    void dropWindow()
    {
        if (!window) return;
        // Gone without the unload's pauses and command.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
        window = nullptr;
    }

    void setSetting(const QString& section, const QString& key, const QString& value)
    {
        t->setSetting(section, key, value);
    }
    void removeSetting(const QString& section, const QString& key) { t->removeSetting(section, key); }

    FakeDialogs& dialogs() { return t->dialogs; }

    // A language text of the current language: a message-table key ("iniMESS_OKCOMSER") or a caption key.
    QString text(const QString& key) const
    {
        return key.startsWith("ini") ? ctx->message(key) : ctx->ini.IniRead(ctx->state.SezioneLingua, key);
    }

    QStringList missingKeyBoxes()
    {
        QStringList out;
        for (const auto& m : dialogs().messages)
            if (m.text.startsWith("Value for ")) out << m.text;
        return out;
    }

    NamedComDevices comDevices;
    std::unique_ptr<TestContext> t;
    AppContext* ctx = nullptr;
    FakeLinkPort port;
    EcuImage image;
    std::set<int> presentPorts{1, 2, 3, 7};  // what the settings window's probe finds
    frmMDImain* window = nullptr;
    int programEnds = 0;
};

}  // namespace velmaro::test
