#include "core/StartupSequence.h"

#include "core/AppContext.h"
#include "core/PrivateProfile.h"
#include "core/SettingValue.h"
#include "core/SingleInstance.h"

#include <QFile>

namespace velmaro {

StartupSequence::StartupSequence(AppContext& ctx, SingleInstance& instance, Hooks hooks)
    : ctx_(ctx), instance_(instance), hooks_(std::move(hooks))
{
}

QString StartupSequence::versionText()
{
    return QStringLiteral("Ver. %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

bool StartupSequence::hasSwitch(const QString& commandLine, const QString& sw)
{
    return commandLine.contains(sw, Qt::CaseInsensitive);
}

int StartupSequence::exitCode(Result r)
{
    switch (r) {
    case Result::Started:
    case Result::AlreadyRunning: return 0;
    case Result::SettingsNotFound: return 2;
    case Result::BadSetting: return 3;
    }
    return 1;
}

StartupSequence::Result StartupSequence::run(const QString& commandLine)
{
    // 1. One copy at a time: a second one ends here, showing and touching nothing.
    if (!instance_.tryLock()) return Result::AlreadyRunning;

    ProgramState& s = ctx_.state;
    ApplicationINI& ini = ctx_.ini;
    const QString generale = QStringLiteral("Generale");

    // 2-4. Program name, version, ECU family defaults, link state, access level.
    s.NomeProgramma = QStringLiteral("VELMARO");
    s.VersioneProgramma = versionText();
    s.TipoECU = 40;
    s.TipoECUFirmware = 0;
    s.EcuConnessa = 0;
    s.LivelloAccessoCorrente = 10;

    // 5. The settings file. The message table is not loaded yet, so its box shows a fixed text.
    if (!ini.setIniFileName(ctx_.paths.resolve(QStringLiteral("\\VELMARO.INI"))))
        return Result::SettingsNotFound;

    try {
        // 6-7. Languages offered and the language to use.
        s.NumeroLingue = readSettingInt16(ini, QStringLiteral("Lingua"), QStringLiteral("MaxLingue"));
        s.IndiceLingua = readSettingInt16(ini, QStringLiteral("Lingua"), QStringLiteral("Indice"));
        ctx_.ImpostaLingua(s.IndiceLingua);

        // 8. The running major version, and no pending newer one.
        ini.IniWrite(generale, QStringLiteral("VersioneAttuale"), QString::number(kVersionMajor));
        ini.IniWrite(generale, QStringLiteral("VersioneFutura"), QString());

        // 9. First run: where the map archive lives. An empty value is how a first run
        // shows itself, not a damaged file: read without the missing-key box.
        if (PrivateProfile::GetString(ini.IniPathName(), QStringLiteral("Database"), QStringLiteral("DBPathName"), {},
                                      ApplicationINI::kReadBuffer)
                .isEmpty()) {
            const QString db = ctx_.paths.resolve(QStringLiteral("\\Velmaro.mdb"));
            ini.IniWrite(QStringLiteral("Database"), QStringLiteral("DBPathName"), db);
            ini.IniWrite(QStringLiteral("Database"), QStringLiteral("DBSourceName"), db);
            ini.IniWrite(QStringLiteral("Database"), QStringLiteral("DBName"), db);
        }

        // 10. The message table in the language just chosen.
        ctx_.CaricaMessaggi();

        // 11. Command-line switches, in this order.
        s.ModoCollaudo = hasSwitch(commandLine, QStringLiteral("/Collaudo"));
        s.ModoJig = hasSwitch(commandLine, QStringLiteral("/JigCollaudo"));
        if (s.ModoJig) readJigLimits();
        s.ModoSuperUser = hasSwitch(commandLine, QStringLiteral("/SuperUser"));

        // 12. The placeholders of the delivered folders.
        deletePlaceholders();

        // 13. Settings flags: exact, case-sensitive texts.
        s.UsaPassword = ini.IniRead(generale, QStringLiteral("Usps")) == QLatin1String("1");
        s.MoltNormale16000 = ini.IniRead(generale, QStringLiteral("NormMolt")) == QLatin1String("16000");

        // 14. Comparator thresholds.
        s.SogliaComparatore1 = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("SOGLIACOMP1"));
        s.SogliaComparatore2 = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("SOGLIACOMP2"));
        s.SogliaComparatore3 = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("SOGLIACOMP3"));
        s.SogliaComparatore4 = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("SOGLIACOMP4"));
        s.SogliaComparatore5 = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("SOGLIACOMP5"));

        // 15. Nothing loaded or calibrated yet; the image must be read.
        s.TaraturaInCorso = false;
        s.MappaAppenaCaricata = false;
        s.CaricamentoInCorso = false;
        s.ParametriDallaEcu = false;
        s.RiletturaNecessaria = true;
        s.imageFilled = false;

        // 16. Injector-type constants.
        ctx_.iniettori.CaricaCostantiIniettori(ini);
    } catch (const SettingError& e) {
        ctx_.dialogs.MsgBox(e.message(), vbCritical | vbOKOnly);
        return Result::BadSetting;
    }

    // 17-20. ECU memory map, splash (modal), main window, sensors window in test-jig mode.
    if (hooks_.fillMemoryMap) hooks_.fillMemoryMap(ctx_);
    if (hooks_.showSplash) hooks_.showSplash(ctx_);
    if (hooks_.showMainWindow) hooks_.showMainWindow(ctx_);
    if (s.ModoJig && hooks_.showSensors) hooks_.showSensors(ctx_);
    return Result::Started;
}

void StartupSequence::readJigLimits()
{
    ProgramState& s = ctx_.state;
    const ApplicationINI& ini = ctx_.ini;
    s.LimInfJigRpm = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreRPM"));
    s.LimSupJigRpm = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreRPM"));
    s.LimInfJigTBenz = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreTBenz"));
    s.LimSupJigTBenz = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreTBenz"));
    s.LimInfJigTGas = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreTGas"));
    s.LimSupJigTGas = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreTGas"));
    s.LimInfJigTRid = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreTRid"));
    s.LimSupJigTRid = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreTRid"));
    s.LimInfJigTRail = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreTRail"));
    s.LimSupJigTRail = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreTRail"));
    s.LimInfJigPRail = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferiorePRail"));
    s.LimSupJigPRail = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperiorePRail"));
    s.LimInfJigLambda = readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreLambda"));
    s.LimSupJigLambda = readSettingSingle(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreLambda"));
    s.LimInfJigLevel = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreLevel"));
    s.LimSupJigLevel = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreLevel"));
    s.LimInfJigMap = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeInferioreMap"));
    s.LimSupJigMap = readSettingInt16(ini, QStringLiteral("Generale"), QStringLiteral("RangeSuperioreMap"));
}

void StartupSequence::deletePlaceholders()
{
    // Each one by itself; any failure is ignored.
    for (const char* name : {"\\GPLMaps\\StandardMaps\\Dummy.txt", "\\CNGMaps\\StandardMaps\\Dummy.txt",
                             "\\Manuals\\Dummy.txt", "\\FirmwareUpdates\\Dummy.txt"})
        QFile::remove(ctx_.paths.resolve(QString::fromLatin1(name)));
}

}  // namespace velmaro
