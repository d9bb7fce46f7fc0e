// The whole-image upload and download against the simulated ECU: the frames on the
// line in their order, what lands in the image and in the ECU, the boxes the user
// sees, the progress window, the polling pause and the failure cases.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/MousePointer.h"
#include "core/frmProgress.h"
#include "ecu_link/ImageTransfer.h"
#include "platform/VbTimer.h"
#include "support/KnownImage.h"
#include "support/RecordingEditor.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

using namespace velmaro;
using ecusim::Fault;
using ecusim::Request;
using velmaro::test::RecordingEditor;

namespace {

// A request as the tests compare them.
struct Sent {
    int command;
    int cell;
    std::optional<std::uint32_t> data;  // compared only when set
    bool operator==(const Sent& o) const
    {
        return command == o.command && cell == o.cell && (!data || !o.data || *data == *o.data);
    }
};

std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    os << "{cmd " << s.command << " cell " << s.cell;
    if (s.data) os << " data 0x" << std::hex << *s.data << std::dec;
    return os << '}';
}

// The requests of the log, one per exchange: a retry after a missed reply is part of
// its exchange, a frame sent again sooner is an exchange of its own (FrameLog.h).
std::vector<Sent> exchanges(const std::vector<Request>& log)
{
    std::vector<Sent> out;
    for (const test::Exchange& e : test::exchanges(log)) out.push_back({e.command, e.cell, e.data});
    return out;
}

constexpr int kRead = 0, kWrite = 1, kPresence = 2;

// The cells as the ECU's memory map places them, written out here on their own.
const int kInjectorBase[8] = {168, 179, 168, 179, 289, 373, 289, 373};
const int kParamCells[39] = {400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412,
                             413, 414, 415, 416, 417, 418, 419, 420, 421, 12,  14,  486, 487,
                             488, 489, 490, 491, 422, 423, 510, 511, 475, 476, 477, 17,  472};

std::vector<Sent> expectedUpload()
{
    std::vector<Sent> s{{kPresence, 0, {}}};
    for (int i = 0; i < 99; ++i) {
        s.push_back({kRead, 69 + i, {}});
        s.push_back({kRead, 190 + i, {}});
    }
    for (int base : kInjectorBase)
        for (int p = 0; p < 11; ++p) s.push_back({kRead, base + p, {}});
    for (int cell : kParamCells) s.push_back({kRead, cell, {}});
    for (int k = 1; k <= 16; ++k) {
        if (k <= 11) s.push_back({kRead, 20 + k, {}});
        if (k <= 9) s.push_back({kRead, 36 + k, {}});
        s.push_back({kRead, 52 + k, {}});   // Prail_RPM
        s.push_back({kRead, 324 + k, {}});  // Molt_Trail
        s.push_back({kRead, 340 + k, {}});  // Molt_Prail
        if (k <= 10) s.push_back({kRead, 356 + k, {}});
    }
    s.push_back({kRead, 16, {}});
    s.push_back({kRead, 17, {}});
    return s;
}

std::vector<Sent> expectedDownload(bool gate)
{
    std::vector<Sent> s{{kPresence, 0, {}}, {kWrite, 414, {}}};
    for (int i = 0; i < 99; ++i) {
        s.push_back({kWrite, 69 + i, {}});
        s.push_back({kWrite, 190 + i, {}});
    }
    for (int base : kInjectorBase)
        for (int p = 0; p < 11; ++p) s.push_back({kWrite, base + p, {}});
    for (int cell : {409, 410, 411, 412, 413, 415, 416, 417, 418, 419, 420, 421, 12, 14, 486, 487, 488, 489,
                     490, 510, 511, 472})
        if (gate || (cell != 412 && cell != 510 && cell != 511)) s.push_back({kWrite, cell, {}});
    for (int k = 1; k <= 16; ++k) {
        if (k <= 11) s.push_back({kWrite, 20 + k, {}});
        if (k <= 9) s.push_back({kWrite, 36 + k, {}});
        s.push_back({kWrite, 340 + k, {}});  // Molt_Prail before Molt_Trail
        s.push_back({kWrite, 324 + k, {}});
        if (k <= 10) s.push_back({kWrite, 356 + k, {}});
    }
    return s;
}

constexpr std::int32_t versionWord(int major, int minor) { return ((major + 10) << 5) | minor; }

std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct ImageTransferTest : ::testing::Test {
    test::TestContext t;
    EcuImage image;
    SimulatedEcuLine line{t.ctx.state, image};
    VbTimer timerSens{nullptr, 500, true};
    QWidget mainWindow, sensori;
    QStringList refreshes;

    ImageTransferTest()
    {
        t.ctx.image = &image;
        t.ctx.link = &line.link;
        line.link.setPollingTimer(&timerSens);
        mainWindow.setObjectName(QStringLiteral("frmMDImain"));
        mainWindow.setProperty("AnnullaGener", false);
        t.ctx.forms.add(&mainWindow);
        sensori.setObjectName(QStringLiteral("frmSensori"));  // loaded hidden from start-up on
        t.ctx.forms.add(&sensori);
        image.DiagValori[1] = versionWord(2, 22);  // as the polling loop left it
        t.ctx.state.GplMetanoAbilitato = true;
        // The tests fill the image by hand, as a map-set load would: the download takes it,
        // every per-injector word included; the calibration marks it reads from cell 412.
        t.ctx.state.imageFilled = true;
        test::markEveryEntryKnown(image);
    }
    ~ImageTransferTest() override { t.dialogs.whileShown = nullptr; }

    ImageTransfer transfer() { return ImageTransfer(t.ctx); }
    std::vector<Sent> sent() const { return exchanges(line.frames()); }
    QString text(const char* key) const { return t.ctx.languageText(QString::fromLatin1(key)); }

    RecordingEditor* openEditor(const char* name)
    {
        auto* e = new RecordingEditor(QString::fromLatin1(name), refreshes);
        editors_.emplace_back(e);
        t.ctx.forms.add(e);
        return e;
    }

    bool upload()
    {
        t.dialogs.clear();
        return transfer().ChiediCaricaDatiECU(false);
    }

private:
    std::vector<std::unique_ptr<RecordingEditor>> editors_;
};

// ------------------------------------------------------------------ upload

TEST_F(ImageTransferTest, UploadReadsEveryCellOnceInItsOrderAndFillsTheImage)
{
    auto& ecu = line.ecu();
    ecu.setCell(69 + 11 * 1 + 2, 0x80000001u);  // map row 2, column 3
    ecu.setCell(190 + 11 * 1 + 2, 432);
    ecu.setCell(168 + 4, 0x04B003E8u);          // injectors 1 and 3 at point 5: 1000 and 1200
    ecu.setCell(412, 5);                        // guided and manual calibration
    ecu.setCell(472, 1);
    ecu.setCell(24 + 6, 40000);                 // RPM breakpoint 10 above 32767
    ecu.setCell(327, bitsOf(-1.5f));            // Molt_Trail point 3
    ecu.setCell(16, 321);
    ecu.setCell(17, 654);
    line.ecu().clearLog();

    upload();

    EXPECT_EQ(sent(), expectedUpload());
    EXPECT_EQ(sent().size(), 1u + 405u);
    EXPECT_EQ(image.Mappa(2, 3).ParteAlta, 32768);
    EXPECT_EQ(image.Mappa(2, 3).Molt, 1);
    EXPECT_EQ(image.Mappa(2, 3).TbenzTarget, 432);
    EXPECT_EQ(image.Mappa(1, 1).Molt, 16000);
    EXPECT_EQ(image.VettMoltInj[0][4], 1000);
    EXPECT_EQ(image.VettMoltInj[2][4], 1200);
    EXPECT_EQ(image.ParamValori[12], 5);
    EXPECT_EQ(image.ParamValori[38], 1);
    EXPECT_EQ(image.ParamValori[22], 100);  // cell 12
    EXPECT_EQ(image.VettIntervalliRpm[9], static_cast<std::int16_t>(40000 - 65536));
    EXPECT_EQ(image.VettIntervalliMap[8], 100);
    EXPECT_FLOAT_EQ(image.VettPrailRpm[15], 250.0f);
    EXPECT_FLOAT_EQ(image.VettMoltTrail[2], -1.5f);
    EXPECT_FLOAT_EQ(image.VettMoltPrail[0], 1.0f);
    EXPECT_EQ(image.SensValori[12], 321);
    EXPECT_EQ(image.SensValori[13], 654);
    EXPECT_TRUE(t.ctx.state.FlagAutoTaratura);
    EXPECT_FALSE(t.ctx.state.FlagTaraturaAvanzata);
    EXPECT_TRUE(t.ctx.state.FlagTaraturaManuale);

    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, text("OkUp"));
    EXPECT_EQ(msgIcon(t.dialogs.last().style), vbInformation);
    EXPECT_EQ(t.ctx.state.EcuConnessa, 1);
    EXPECT_FALSE(t.ctx.state.RiletturaNecessaria);
    EXPECT_FALSE(t.ctx.state.ImmagineIncompleta);
    EXPECT_FALSE(t.ctx.state.CaricamentoInCorso);
    EXPECT_FALSE(screenHourglass());
}

TEST_F(ImageTransferTest, UploadZeroesTheFuelEntryWhileTheEcuOffersNoFuelChoice)
{
    line.ecu().setCell(472, 1);
    t.ctx.state.GplMetanoAbilitato = false;
    upload();
    EXPECT_EQ(image.ParamValori[38], 0);
    EXPECT_EQ(t.dialogs.last().text, text("OkUp"));
}

TEST_F(ImageTransferTest, UploadRefreshesTheOpenEditorsInOrderWhileTheProgressWindowIsUp)
{
    // Opened in another order than the refreshes go.
    RecordingEditor* param = openEditor("frmParametriECU");
    openEditor("frmVettoriMoltInj");
    openEditor("frmVettori");
    openEditor("frmMappe");
    struct Seen {
        bool loaded, cancelVisible;
        QString status, caller;
        int value, max;
        bool pollingOn, hourglass;
    };
    std::vector<Seen> seen;
    param->during = [&] {
        auto* p = qobject_cast<frmProgress*>(t.ctx.forms.find(QStringLiteral("frmProgress")));
        seen.push_back({p != nullptr, p && p->cmdAnnulla->isVisible(), p ? p->lblStato->text() : QString(),
                        p ? p->FormChiamante : QString(), p ? p->ProgressBar->value() : -1,
                        p ? p->ProgressBar->maximum() : -1, timerSens.Enabled(), screenHourglass()});
    };
    upload();

    EXPECT_EQ(refreshes, (QStringList{"frmMappe.RefreshMappa", "frmVettori.RefreshVettori",
                                      "frmVettoriMoltInj.RefreshVettoriInj", "frmParametriECU.RefreshParam"}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].loaded);
    EXPECT_FALSE(seen[0].cancelVisible);
    EXPECT_EQ(seen[0].status, text("UpVett"));
    EXPECT_EQ(seen[0].caller, QStringLiteral("frmMDImain"));
    EXPECT_EQ(seen[0].max, 66);
    EXPECT_EQ(seen[0].value, 66);  // 78 vector reads on a bar of 66
    EXPECT_FALSE(seen[0].pollingOn);
    EXPECT_TRUE(seen[0].hourglass);
    // Unloaded before the final box, which tells the main window as its caller.
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
    EXPECT_TRUE(mainWindow.property("AnnullaGener").toBool());
}

TEST_F(ImageTransferTest, ProgressWindowClosedByOthersMidwayIsLeftToThem)
{
    // The live panel closes the progress window whoever opened it; another operation
    // may open its own before the transfer ends.
    RecordingEditor* editor = openEditor("frmMappe");
    QPointer<frmProgress> other;
    editor->during = [&] {
        frmProgress::unloadOpen(t.ctx);
        other = frmProgress::Carica(t.ctx);
        other->FormChiamante = QStringLiteral("frmDefVett");
        other->show();
    };
    upload();
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkUp")});
    ASSERT_FALSE(other.isNull());
    EXPECT_TRUE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
    other->Unload();
}

TEST_F(ImageTransferTest, UploadWithOnlySomeEditorsOpenRefreshesThoseOnly)
{
    upload();
    EXPECT_TRUE(refreshes.isEmpty());
    openEditor("frmVettoriMoltInj");
    openEditor("frmParametriECU");
    upload();
    EXPECT_EQ(refreshes, (QStringList{"frmVettoriMoltInj.RefreshVettoriInj", "frmParametriECU.RefreshParam"}));
}

// The polling timer is off for the transfer and on after the final box, only while
// the sensors window is loaded.
struct PollingCase {
    bool sensorsLoaded;
    bool enabledBefore;
    bool enabledAtBox;
    bool enabledAfter;
};

void PrintTo(const PollingCase& c, std::ostream* os)
{
    *os << "sensors window " << (c.sensorsLoaded ? "loaded" : "closed") << ", timer " << (c.enabledBefore ? "on" : "off");
}

class UploadPollingTest : public ImageTransferTest, public ::testing::WithParamInterface<PollingCase> {};

TEST_P(UploadPollingTest, TimerStateAroundTheUpload)
{
    const PollingCase c = GetParam();
    if (!c.sensorsLoaded) sensori.setObjectName(QStringLiteral("frmSensoriChiuso"));
    timerSens.setEnabled(c.enabledBefore);
    std::optional<bool> atBox;
    t.dialogs.whileShown = [&](const test::ShownMessage&) { atBox = timerSens.Enabled(); };
    upload();
    ASSERT_TRUE(atBox.has_value());
    EXPECT_EQ(*atBox, c.enabledAtBox);
    EXPECT_EQ(timerSens.Enabled(), c.enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadPollingTest,
                         ::testing::Values(PollingCase{true, true, false, true},
                                           PollingCase{true, false, false, true},  // started even if it was off
                                           PollingCase{false, true, true, true},
                                           PollingCase{false, false, false, false}));

// One cell that does not answer during an upload.
struct SilentCellCase {
    const char* name;
    int cell;
    std::int32_t versionWord;
    int failedReads;        // what the final box counts
    bool imageIncomplete;   // the cell is one the download writes back
    std::function<void(const EcuImage&)> check;
};

void PrintTo(const SilentCellCase& c, std::ostream* os) { *os << c.name; }

class UploadSilentCellTest : public ImageTransferTest, public ::testing::WithParamInterface<SilentCellCase> {};

TEST_P(UploadSilentCellTest, FailureIsCountedAndAnIncompleteImageIsNotDownloaded)
{
    const SilentCellCase c = GetParam();
    t.ctx.state.imageFilled = false;  // a fresh start: this upload alone decides what the download takes
    image.DiagValori[1] = c.versionWord;
    t.ctx.state.FlagAutoTaratura = false;
    t.ctx.state.FlagTaraturaAvanzata = true;
    t.ctx.state.FlagTaraturaManuale = false;
    line.ecu().setCell(412, 5);
    line.ecu().setCellFault(c.cell, Fault::NoReply);

    // The upload's result: the image is complete or not.
    EXPECT_EQ(upload(), !c.imageIncomplete);

    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    EXPECT_EQ(t.dialogs.last().text, text("KoUp") + ' ' + QString::number(c.failedReads));
    EXPECT_EQ(msgIcon(t.dialogs.last().style), vbExclamation);
    EXPECT_TRUE(t.ctx.state.RiletturaNecessaria);
    EXPECT_EQ(t.ctx.state.ImmagineIncompleta, c.imageIncomplete);
    c.check(image);
    // The upload went on to its end: the last cells were read.
    EXPECT_EQ(image.SensValori[13], c.cell == 17 ? -1 : 100);

    line.ecu().clearFaults();
    line.ecu().clearLog();
    t.dialogs.clear();
    t.dialogs.queueAnswer(vbNo);  // a download that is not refused stops at its question
    EXPECT_FALSE(transfer().ScaricaDatiECU());
    ASSERT_EQ(t.dialogs.messages.size(), 1u);
    if (c.imageIncomplete) {
        EXPECT_EQ(t.dialogs.last().text, text("KoDownInc"));
        EXPECT_EQ(msgIcon(t.dialogs.last().style), vbExclamation);
    } else {
        EXPECT_EQ(t.dialogs.last().text, text("ReqDown"));
    }
    EXPECT_TRUE(line.frames().empty());
}

const std::int32_t kGatePasses = versionWord(1, 8), kGateFails = versionWord(2, 5);

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadSilentCellTest,
    ::testing::Values(
        SilentCellCase{"Parameter13", 413, kGatePasses, 1, true,
                       [](const EcuImage& i) { EXPECT_EQ(i.ParamValori[13], -1); }},
        SilentCellCase{"Parameter0NeverWritten", 400, kGatePasses, 1, false,
                       [](const EcuImage& i) { EXPECT_EQ(i.ParamValori[0], -1); }},
        SilentCellCase{"Parameter12GatePasses", 412, kGatePasses, 1, true,
                       [](const EcuImage& i) { EXPECT_EQ(i.ParamValori[12], -1); }},
        SilentCellCase{"Parameter12GateFails", 412, kGateFails, 1, false,
                       [](const EcuImage& i) { EXPECT_EQ(i.ParamValori[12], -1); }},
        SilentCellCase{"MapMultiplier", 69 + 50, kGatePasses, 1, true,
                       [](const EcuImage& i) {
                           EXPECT_EQ(i.Mappa(5, 7).Molt, 0);
                           EXPECT_EQ(i.Mappa(5, 7).ParteAlta, 0);
                       }},
        SilentCellCase{"InjectorCellReadTwice", 289, kGatePasses, 2, false,
                       [](const EcuImage& i) {
                           EXPECT_EQ(i.VettMoltInj[4][0], 0);
                           EXPECT_EQ(i.VettMoltInj[6][0], 0);
                           // Both words unknown, their neighbours read.
                           EXPECT_FALSE(i.VettMoltInjLetto[4][0]);
                           EXPECT_FALSE(i.VettMoltInjLetto[6][0]);
                           EXPECT_TRUE(i.VettMoltInjLetto[4][1]);
                           EXPECT_TRUE(i.VettMoltInjLetto[5][0]);
                       }},
        SilentCellCase{"PrailRpmNeverWritten", 60, kGatePasses, 1, false,
                       [](const EcuImage& i) { EXPECT_FLOAT_EQ(i.VettPrailRpm[7], -1.0f); }},
        SilentCellCase{"MapBreakpoint", 40, kGatePasses, 1, true,
                       [](const EcuImage& i) { EXPECT_EQ(i.VettIntervalliMap[3], -1); }},
        SilentCellCase{"MoltPortata", 366, kGatePasses, 1, true,
                       [](const EcuImage& i) {
                           EXPECT_FLOAT_EQ(i.VettMoltPortata[9], 0.0f);
                           EXPECT_FALSE(i.VettMoltPortataLetto[9].has_value());
                       }},
        SilentCellCase{"CalibrationConstant", 17, kGatePasses, 2, false,  // cell 17 is also entry 37
                       [](const EcuImage& i) { EXPECT_EQ(i.ParamValori[37], -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTransferTest, FailedReadOfTheCalibrationBitsKeepsTheFlags)
{
    t.ctx.state.FlagAutoTaratura = false;
    t.ctx.state.FlagTaraturaAvanzata = true;
    t.ctx.state.FlagTaraturaManuale = false;
    line.ecu().setCell(412, 5);
    line.ecu().setCellFault(412, Fault::NoReply);
    upload();
    EXPECT_FALSE(t.ctx.state.FlagAutoTaratura);
    EXPECT_TRUE(t.ctx.state.FlagTaraturaAvanzata);
    EXPECT_FALSE(t.ctx.state.FlagTaraturaManuale);
    // Read again: the bits decide.
    line.ecu().clearFaults();
    upload();
    EXPECT_TRUE(t.ctx.state.FlagAutoTaratura);
    EXPECT_FALSE(t.ctx.state.FlagTaraturaAvanzata);
    EXPECT_TRUE(t.ctx.state.FlagTaraturaManuale);
}

TEST_F(ImageTransferTest, CompleteUploadLiftsTheIncompleteMark)
{
    line.ecu().setCellFault(415, Fault::NoReply, 3);  // one read's three attempts
    EXPECT_FALSE(upload());
    EXPECT_TRUE(t.ctx.state.ImmagineIncompleta);
    EXPECT_TRUE(upload());
    EXPECT_FALSE(t.ctx.state.ImmagineIncompleta);
    EXPECT_FALSE(t.ctx.state.RiletturaNecessaria);
    EXPECT_EQ(t.dialogs.last().text, text("OkUp"));
}

// ------------------------------------------------------------------ both directions

// The presence check fails: only presence frames go out, one box, nothing changes.
class PresenceFailsTest : public ImageTransferTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PresenceFailsTest, OnlyPresenceFramesAndTheImageStaysAsItWas)
{
    const bool download = GetParam();
    image.Mappa(3, 3).Molt = 1234;
    image.ParamValori[12] = 6;
    t.ctx.state.FlagAutoTaratura = true;
    t.ctx.state.MappaPadre = 77;
    t.ctx.state.EcuConnessa = 1;
    const EcuImage before = image;
    for (bool stale : {true, false}) {
        SCOPED_TRACE(stale);
        t.ctx.state.RiletturaNecessaria = stale;
        line.ecu().setLinkUp(false);
        line.ecu().clearLog();
        t.dialogs.clear();
        bool progressSeen = false;
        bool hourglassAtBox = false;
        t.dialogs.whileShown = [&](const test::ShownMessage& m) {
            if (m.text == text("ReqDown")) return;
            progressSeen = t.ctx.forms.isLoaded(QStringLiteral("frmProgress"));
            hourglassAtBox = screenHourglass();
        };
        if (download) EXPECT_FALSE(transfer().ScaricaDatiECU());
        else EXPECT_FALSE(transfer().ChiediCaricaDatiECU(false));

        const auto sent = line.exchanges();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, kPresence);
        EXPECT_EQ(sent[0].attempts, 3);  // the command's three attempts
        ASSERT_EQ(t.dialogs.messages.size(), download ? 2u : 1u);
        EXPECT_EQ(t.dialogs.last().text, text(download ? "KoDownSer" : "KoUpSer"));
        EXPECT_EQ(t.dialogs.last().title, t.ctx.message(QStringLiteral("INT_ERR_SER1")));
        EXPECT_EQ(msgIcon(t.dialogs.last().style), vbExclamation);
        EXPECT_FALSE(progressSeen);
        EXPECT_EQ(hourglassAtBox, download);  // the upload gives the pointer back before its box
        EXPECT_FALSE(screenHourglass());
        EXPECT_EQ(t.ctx.state.EcuConnessa, 0);
        EXPECT_EQ(t.ctx.state.RiletturaNecessaria, stale);
        EXPECT_EQ(std::memcmp(&image.MappaMolt, &before.MappaMolt, sizeof image.MappaMolt), 0);
        EXPECT_EQ(image.ParamValori, before.ParamValori);
        EXPECT_TRUE(t.ctx.state.FlagAutoTaratura);
        EXPECT_TRUE(timerSens.Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, PresenceFailsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Download" : "Upload"; });

TEST_F(ImageTransferTest, QuestionAnsweredNoSendsNothing)
{
    bool hourglass = false;
    t.dialogs.whileShown = [&](const test::ShownMessage&) {
        hourglass |= screenHourglass();
    };
    line.ecu().clearLog();
    t.dialogs.queueAnswer(vbNo);
    EXPECT_FALSE(transfer().ChiediCaricaDatiECU(true));
    t.dialogs.queueAnswer(vbNo);
    EXPECT_FALSE(transfer().ScaricaDatiECU(false));

    EXPECT_EQ(t.dialogs.texts(), (QStringList{text("ReqUp"), text("ReqDown")}));
    for (const auto& m : t.dialogs.messages) EXPECT_EQ(m.style, vbYesNo | vbQuestion);
    EXPECT_TRUE(line.frames().empty());
    EXPECT_FALSE(hourglass);
    EXPECT_FALSE(t.ctx.state.CaricamentoInCorso);
    EXPECT_TRUE(t.ctx.state.RiletturaNecessaria);
}

TEST_F(ImageTransferTest, UploadAskedForWhileItsQuestionIsOpenIsDropped)
{
    bool runningDuringQuestion = false;
    t.dialogs.whileShown = [&](const test::ShownMessage& m) {
        if (m.text != text("ReqUp")) return;
        runningDuringQuestion = t.ctx.state.CaricamentoInCorso;
        EXPECT_FALSE(transfer().ChiediCaricaDatiECU(true));   // a button
        EXPECT_FALSE(transfer().ChiediCaricaDatiECU(false));  // a timer
    };
    line.ecu().clearLog();
    t.dialogs.queueAnswer(vbNo);
    transfer().ChiediCaricaDatiECU(true);
    EXPECT_TRUE(runningDuringQuestion);
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("ReqUp")});
    EXPECT_TRUE(line.frames().empty());
    EXPECT_FALSE(t.ctx.state.CaricamentoInCorso);
}

TEST_F(ImageTransferTest, UploadAskedForWhileOneRunsIsDropped)
{
    RecordingEditor* editor = openEditor("frmMappe");
    editor->during = [&] {
        EXPECT_FALSE(transfer().ChiediCaricaDatiECU(true));
        EXPECT_FALSE(transfer().ChiediCaricaDatiECU(false));
    };
    line.ecu().clearLog();
    EXPECT_TRUE(upload());
    EXPECT_EQ(refreshes.size(), 1);
    EXPECT_EQ(sent(), expectedUpload());
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkUp")});
}

// ------------------------------------------------------------------ download

TEST_F(ImageTransferTest, DownloadWritesBackWhatTheUploadReadInItsOrder)
{
    auto& ecu = line.ecu();
    ecu.setCell(69 + 11 * 1 + 2, 0x80000001u);
    ecu.setCell(327, bitsOf(-1.5f));
    ecu.setCell(340 + 4, 0x3F800001u);  // a Molt_Prail pattern of its own, kept bit for bit
    ecu.setCell(168 + 4, 0x04B003E8u);
    ecu.setCell(412, 0xF5);
    ecu.setCell(24 + 6, 40000);
    ecu.setCell(510, 1234);
    ecu.setCell(511, 5);
    image.DiagValori[1] = kGatePasses;
    upload();
    ASSERT_EQ(t.dialogs.last().text, text("OkUp"));

    std::array<std::uint32_t, 1024> original{};
    for (int c = 0; c < 1024; ++c) original[c] = ecu.cell(c);
    for (int c = 0; c < 1024; ++c) ecu.setCell(c, 0xA5A5A5A5u);  // the ECU forgets everything
    ecu.clearLog();
    t.ctx.state.FlagAutoTaratura = false;  // the current set: advanced calibration only
    t.ctx.state.FlagTaraturaAvanzata = true;
    t.ctx.state.FlagTaraturaManuale = false;
    t.ctx.state.MappaPadre = 4321;
    t.ctx.state.TipoUgelloCorrente = 7;
    timerSens.setEnabled(true);
    std::optional<bool> pollingAtBox;
    t.dialogs.whileShown = [&](const test::ShownMessage& m) {
        if (m.text != text("ReqDown")) pollingAtBox = timerSens.Enabled();
    };
    t.dialogs.clear();

    EXPECT_TRUE(transfer().ScaricaDatiECU());

    const std::vector<Sent> writes = sent();
    EXPECT_EQ(writes, expectedDownload(true));
    EXPECT_EQ(writes.size(), 1u + 371u);
    EXPECT_EQ(t.dialogs.texts(), (QStringList{text("ReqDown"), text("OkDown")}));
    EXPECT_EQ(msgIcon(t.dialogs.last().style), vbInformation);

    // Every cell the download writes holds again what was read, but for the values of
    // the current set: its calibration bits in entry 12 (the other bits kept), its
    // parent map and its nozzle.
    original[412] = 0xF2;
    original[510] = 4321;
    original[511] = 7;
    std::set<int> written;
    for (const Sent& s : writes)
        if (s.command == kWrite) written.insert(s.cell);
    for (int c : written) EXPECT_EQ(ecu.cell(c), original[c]) << "cell " << c;
    EXPECT_EQ(ecu.cell(69 + 11 + 2), 0x80000001u);
    EXPECT_EQ(ecu.cell(327), bitsOf(-1.5f));
    EXPECT_EQ(ecu.cell(344), 0x3F800001u);
    EXPECT_EQ(ecu.cell(30), 40000u);
    EXPECT_EQ(image.ParamValori[12], 0xF2);
    EXPECT_EQ(image.ParamValori[32], 4321);
    EXPECT_EQ(image.ParamValori[33], 7);
    for (int c : {53, 60, 68, 400, 404, 408, 491, 422, 423, 475, 476, 477, 17}) EXPECT_EQ(written.count(c), 0u) << c;

    EXPECT_EQ(pollingAtBox, std::optional<bool>(false));
    EXPECT_TRUE(timerSens.Enabled());
    EXPECT_FALSE(screenHourglass());
    EXPECT_FALSE(t.ctx.forms.isLoaded(QStringLiteral("frmProgress")));
}

// Version words that keep entries 12, 32 and 33 (cells 412, 510, 511) from the ECU.
struct ClosedGateCase {
    const char* name;
    std::int32_t word;
};

void PrintTo(const ClosedGateCase& c, std::ostream* os) { *os << c.name; }

class DownloadBehindTheVersionGate : public ImageTransferTest,
                                     public ::testing::WithParamInterface<ClosedGateCase> {};

TEST_P(DownloadBehindTheVersionGate, KeepsTheSetValuesInTheImageOnly)
{
    image.DiagValori[1] = GetParam().word;
    image.ParamValori[12] = -1;        // a failed read: it takes no marks
    t.ctx.state.FlagAutoTaratura = false;
    t.ctx.state.FlagTaraturaAvanzata = true;
    t.ctx.state.FlagTaraturaManuale = false;
    t.ctx.state.MappaPadre = 321;
    t.ctx.state.TipoUgelloCorrente = 8;
    sensori.setObjectName(QStringLiteral("frmSensoriChiuso"));  // no sensors window: polling untouched
    timerSens.setEnabled(false);
    line.ecu().clearLog();

    transfer().ScaricaDatiECU(true);  // no question

    EXPECT_EQ(sent(), expectedDownload(false));
    EXPECT_EQ(sent().size(), 1u + 368u);
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkDown")});
    EXPECT_EQ(image.ParamValori[12], -1);
    EXPECT_EQ(image.ParamValori[32], 321);
    EXPECT_EQ(image.ParamValori[33], 8);
    EXPECT_FALSE(timerSens.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Words, DownloadBehindTheVersionGate,
    ::testing::Values(ClosedGateCase{"MinorTooLow", kGateFails},                       // 2.5
                      ClosedGateCase{"MajorTooLow", versionWord(0, 9)},                // 0.9
                      ClosedGateCase{"FailedRead", -1},                                // would decode as 21.31
                      ClosedGateCase{"BeyondTheCell", 0x10000 | versionWord(1, 8)}),   // no 2-byte cell holds it
    [](const auto& info) { return std::string(info.param.name); });

// Which failed writes turn the final box into "KoDown".
struct FailedWriteCase {
    const char* name;
    std::vector<int> silentCells;
    const char* box;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

class DownloadFailedWriteTest : public ImageTransferTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(DownloadFailedWriteTest, FinalBox)
{
    for (int cell : GetParam().silentCells) line.ecu().setCellFault(cell, Fault::NoReply);
    line.ecu().clearLog();
    // True only when the download ends with "OkDown".
    EXPECT_EQ(transfer().ScaricaDatiECU(true), std::string(GetParam().box) == "OkDown");
    EXPECT_EQ(t.dialogs.texts(), QStringList{text(GetParam().box)});
    EXPECT_EQ(msgIcon(t.dialogs.last().style), std::string(GetParam().box) == "OkDown" ? vbInformation : vbExclamation);
    // The download went on to its last cell, Molt_Trail point 16.
    EXPECT_EQ(exchanges(line.frames()).back(), (Sent{kWrite, 340, {}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailedWriteTest,
                         ::testing::Values(FailedWriteCase{"OnlyInjectorCells", {168, 373}, "OkDown"},
                                           FailedWriteCase{"OneParameter", {413}, "KoDown"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which per-injector cells the download writes back: only those whose two words are
// known. Points 1 to 4 of injectors 1 and 3 (cells 168 to 171) in each state, in one
// download; the ECU holds 0x00420041 in each beforehand.
// A per-injector cell goes to the ECU whole: a word not known beside a known one (typed,
// or loaded) is read from the ECU first and written back as the ECU held it; a cell with
// neither word known is neither read nor written.
TEST_F(ImageTransferTest, DownloadReadsTheUnknownWordOfAHalfKnownInjectorCellFirst)
{
    struct Point {
        const char* name;
        int cell;
        bool injector1Known, injector3Known;
        bool read;                        // one read exchange before the writes
        std::optional<std::uint32_t> written;  // twice: once for each of its injectors
    };
    const Point points[] = {
        {"both known", 168, true, true, false, 0x3E803E81u},
        {"injector 1's word unknown", 169, false, true, true, 0x3E800041u},
        {"injector 3's word unknown", 170, true, false, true, 0x00423E81u},
        {"neither known", 171, false, false, false, std::nullopt},
    };
    for (const Point& p : points) {
        const auto point = static_cast<std::size_t>(p.cell - 168);
        line.ecu().setCell(p.cell, 0x00420041u);
        image.VettMoltInj[0][point] = 0x3E81;
        image.VettMoltInj[2][point] = 0x3E80;
        image.VettMoltInjLetto[0][point] = p.injector1Known;
        image.VettMoltInjLetto[2][point] = p.injector3Known;
    }
    line.ecu().clearLog();

    EXPECT_TRUE(transfer().ScaricaDatiECU(true));
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkDown")});

    const std::vector<Sent> all = sent();
    const test::CellWrites written = test::writesOf(line.frames());
    for (const Point& p : points) {
        const auto reads = std::count(all.begin(), all.end(), Sent{kRead, p.cell, {}});
        EXPECT_EQ(reads, p.read ? 1 : 0) << p.name;
        std::vector<std::uint32_t> values;
        for (const auto& [cell, value] : written)
            if (cell == p.cell) values.push_back(value);
        const std::vector<std::uint32_t> expected =
            p.written ? std::vector<std::uint32_t>{*p.written, *p.written} : std::vector<std::uint32_t>{};
        EXPECT_EQ(values, expected) << p.name;
        EXPECT_EQ(line.ecu().cell(p.cell), p.written.value_or(0x00420041u)) << p.name;
    }
    // The word read is in the image, known.
    EXPECT_EQ(image.VettMoltInj[0][1], 0x0041);
    EXPECT_TRUE(image.VettMoltInjLetto[0][1]);
    EXPECT_EQ(image.VettMoltInj[2][2], 0x0042);
    EXPECT_TRUE(image.VettMoltInjLetto[2][2]);
    // The other cells are written as ever: 371 writes but for the cell left alone.
    EXPECT_EQ(line.ecu().cell(172), 0u);
    EXPECT_EQ(written.size(), 371u - 2u);
}

// The ECU does not answer the read of a word a cell still needs: the cell is not written,
// and the download says it ended with errors, never that it completed.
TEST_F(ImageTransferTest, AHalfKnownInjectorCellWhoseOtherWordCannotBeReadIsAFailedWrite)
{
    constexpr int kCell = 169;  // injectors 1 and 3, point 2
    line.ecu().setCell(kCell, 0x00420041u);
    image.VettMoltInj[0][1] = 0x3E81;
    image.VettMoltInjLetto[2][1] = false;
    line.ecu().setCellFault(kCell, Fault::NoReply, 3);  // the read's three attempts
    line.ecu().clearLog();

    EXPECT_FALSE(transfer().ScaricaDatiECU(true));
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("KoDown")});
    const std::vector<test::Exchange> all = test::exchanges(line.frames());
    std::vector<std::pair<int, int>> ofTheCell;  // (command, attempts)
    for (const test::Exchange& e : all)
        if (e.cell == kCell) ofTheCell.emplace_back(e.command, e.attempts);
    EXPECT_EQ(ofTheCell, (std::vector<std::pair<int, int>>{{kRead, 3}}));
    EXPECT_EQ(line.ecu().cell(kCell), 0x00420041u);
    EXPECT_FALSE(image.VettMoltInjLetto[2][1]);
    // The rest of the image went out as ever.
    EXPECT_EQ(test::writesOf(line.frames()).size(), 371u - 2u);
}

// An ECU with four injectors: the cells of injectors 5 to 8 answer with another cell's
// word. The upload counts those reads but does not call the image incomplete, and the
// download leaves those cells alone.
TEST_F(ImageTransferTest, AnEcuWithFourInjectorsUploadsAndNothingItLacksIsWritten)
{
    t.ctx.state.imageFilled = false;  // a fresh start
    for (auto& injector : image.VettMoltInjLetto) injector.fill(false);
    for (int base : {289, 373})
        for (int p = 0; p < 11; ++p) line.ecu().setCellFault(base + p, Fault::WrongEcho);
    line.ecu().setCell(168, 0x3E803E81u);

    EXPECT_TRUE(upload());
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("KoUp") + QStringLiteral(" 44")});
    EXPECT_FALSE(t.ctx.state.ImmagineIncompleta);
    EXPECT_TRUE(t.ctx.state.imageFilled);

    line.ecu().clearLog();
    t.dialogs.clear();
    EXPECT_TRUE(transfer().ScaricaDatiECU(true));
    EXPECT_EQ(t.dialogs.texts(), QStringList{text("OkDown")});
    std::set<int> injectorCells;
    for (const auto& [cell, value] : test::writesOf(line.frames()))
        if ((cell >= 168 && cell <= 189) || (cell >= 289 && cell <= 299) || (cell >= 373 && cell <= 383))
            injectorCells.insert(cell);
    std::set<int> expected;
    for (int cell = 168; cell <= 189; ++cell) expected.insert(cell);
    EXPECT_EQ(injectorCells, expected);
    EXPECT_EQ(line.ecu().cell(168), 0x3E803E81u);
}

}  // namespace

