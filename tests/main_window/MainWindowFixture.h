#pragma once
// A program folder of its own for each test: settings and language files written
// from the test's values, fake dialogs, a scripted link port and a fresh context.

#include "core/AppContext.h"
#include "main_window/MainWindowForms.h"
#include "main_window/frmMDImain.h"
#include "platform/VbTimer.h"
#include "support/FakeDialogs.h"
#include "support/FakeLinkPort.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velmaro::test {

// Every language key the main-window windows read; a test removes one to see it missing.
inline QStringList mainWindowLanguageKeys()
{
    return {
        "frmMDImainCaption", "mnuAggiungiDettaglio", "mnuTogliDettaglio", "mnuFile", "mnuVisualizza",
        "mnuCaricaDB", "mnuSalvaDB", "mnuConCom", "mnuInterrCom", "mnuTimerSens", "mnuNote", "mnuEsci",
        "mnuDati", "mnuDownloadECU", "mnuUploadECU", "mnuEsportaMappe", "mnuStrumenti", "mnuSensori",
        "mnuMoltiplicatori", "mnuAltriMolt", "mnuParam", "mnuBootLoader", "mnuDataLogger", "mnuDiagnosi",
        "mnuTaratura", "mnuTaraturaAvanzata", "mnuImpostazioni", "mnuParametri", "mnuPassword", "mnuFinestra",
        "mnuCascata", "mnuTileHor", "mnuTileVer", "mnuInfo", "mnuGuidaVelmaro", "mnuManualeInstalQuor",
        "butMappe", "butVettori", "butParametriECU", "butDataLogger", "butDiagnosi", "butTaratura", "butUscita",
        "ToolTipMappe", "ToolTipVettori", "ToolTipParametriECU", "ToolTipDataLogger", "ToolTipDiagnosi",
        "ToolTipTaratura", "ToolTipUscita", "frmSensorilblLedCutoff", "frmSensorilblLedGas",
        "frmSensorilblLedSafety", "frmSensorilblLedSensOk", "frmSensoriCmdCommuta", "frmDiagFlagschkAbilDiag_2",
        "frmSensorichkAbilDiag", "frmSensoricmdChiudi", "frmImpostazioniCaption", "frmImpostazioniFrame1",
        "frmImpostazionilblPorta", "frmImpostazioniLblVelocita", "frmImpostazionicmdAggiorna",
        "frmImpostazionicmdEsci", "frmImpostazioniFrame2", "frmImpostazionichkPass", "frmImpostazionicmdAbilita",
        "iniMESS_OKCOMSER", "iniINT_ERR_SER1", "iniMESS_ERR_SER1", "iniMESS_UNABLETOOPEN", "iniINT_NOCODE",
        "iniMESS_NOCOMM", "iniINT_READALL", "iniMESS_EXITPARAM", "iniINT_EXITPARAM", "iniMESS_LOADMAPECU",
        "iniMESS_LOADMAPECU1", "iniMESS_LOADPARAM",
    };
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = {{"Impostazioni/PortaSeriale", "1"}, {"Impostazioni/BaudRate", "5"}, {"Generale/Usps", "0"}};
        languageKeys = mainWindowLanguageKeys();
    }

    void TearDown() override
    {
        if (window) {
            // Leave without the unload's pauses and command.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window;
        }
    }

    // Writes the settings and language files and builds the context.
    void makeContext()
    {
        writeFiles();
        ctx = std::make_unique<AppContext>(Paths(dir.path(), dir.path()), dialogs);
        ctx->endProgram = [this] { ++programEnds; };
        registerMainWindowForms(*ctx, port, [this](int n) { return presentPorts.count(n) != 0; });
    }

    // Creates and loads the main window as the start-up does.
    frmMDImain* loadMainWindow()
    {
        if (!ctx) makeContext();
        window = static_cast<frmMDImain*>(ctx->forms.load(QStringLiteral("frmMDImain")));
        return window;
    }

    void writeFiles()
    {
        QMap<QString, QStringList> sections;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            sections[it.key().section('/', 0, 0)] << it.key().section('/', 1) + "=" + it.value();
        QFile ini(dir.filePath("VELMARO.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        for (auto it = sections.cbegin(); it != sections.cend(); ++it)
            ini.write(("[" + it.key() + "]\n" + it->join('\n') + "\n").toLatin1());
        QFile lang(dir.filePath("VELMAROITA.ini"));
        ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
        lang.write("[Italiano]\n");
        for (const QString& k : languageKeys) lang.write((k + "=<" + k + ">\n").toLatin1());
    }

    // The text a key gives in the test language file.
    static QString text(const QString& key) { return "<" + key + ">"; }

    QStringList missingKeyBoxes() const
    {
        QStringList out;
        for (const auto& m : dialogs.messages)
            if (m.title == "Error" && m.text.startsWith("Value for ")) out << m.text;
        return out;
    }

    QTemporaryDir dir;
    QMap<QString, QString> settings;
    QStringList languageKeys;
    FakeDialogs dialogs;
    FakeLinkPort port;
    std::set<int> presentPorts{1, 2, 3, 7};  // what the settings window's probe finds
    std::unique_ptr<AppContext> ctx;
    frmMDImain* window = nullptr;
    int programEnds = 0;
};

}  // namespace velmaro::test
