// One conversation with the ECU at a time, for the whole program. While one window reads or
// writes, or a download runs, the technician may press anything: the main window's big
// buttons, its menus, another page's controls, the busy window's own close. Nothing of it
// starts an exchange or asks a question inside the running one's waits: what is refused is
// said in the link line, and the busy window's close comes after the wait, with its question.
// The whole program on the simulator, every gesture as the technician makes it.
#include "InTheWait.h"
#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "mapsets/MapSetFile.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace one_conversation {

namespace {

constexpr int kCellTout = 415;    // txtT_out_cambio, parameter 15
constexpr int kCellSoglia = 417;  // txtSoglia_cambio, parameter 17
constexpr int kCellTipoComm = 409;

class OneConversation : public ::testing::Test {
protected:
    OneConversation()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));
        // The link supervision finds the ECU: the windows write only to an ECU that answers.
        mainWindow()->TimerLink->setEnabled(true);
        mainWindow()->TimerLink->fire();
        mainWindow()->TimerLink->setEnabled(false);
        program.settle();
    }

    frmMDImain* mainWindow() const { return qobject_cast<frmMDImain*>(program.main.data()); }
    QWidget* page(const char* name) const { return program.ctx.forms.find(QLatin1String(name)); }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }
    QString message(const char* name) const { return program.ctx.message(QLatin1String(name)); }
    bool linkLineSaysBusy() const { return mainWindow()->ComunicazioneSeriale->text() == text("EcuOccupata"); }

    template <typename T>
    T* control(const char* pageName, const char* name) const
    {
        QWidget* w = page(pageName);
        return w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    void typeInto(const char* pageName, const char* box, const QString& value)
    {
        auto* edit = control<QLineEdit>(pageName, box);
        ASSERT_NE(edit, nullptr) << box;
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }

    // The cells written, once per exchange (a retry after a late reply counts once).
    CellWrites written() const { return writesOf(writes.frames()); }

    ProgramOnScreen program{0, true};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
    ecusim::EcuSimulator& ecu = program.sim.ecu;
};

}  // namespace

TEST_F(OneConversation, TheMapButtonPressedDuringTheVehicleWindowsDownloadOpensNothingInsideIt)
{
    // The vehicle window, a set of the program's own chosen on its tab of redefined sets.
    writeAnsiLines(program.t.folder.file(QStringLiteral("GPLMaps/set.tab")),
                   mapSetLines(*program.ctx.image, DatiMappa{}, QLatin1Char('.')), program.ctx.dataCodePage());
    program.choose("mnuTaratura");
    ASSERT_NE(page("frmConfigCentralina"), nullptr);
    control<QTabWidget>("frmConfigCentralina", "SSTabConfCen")->setCurrentIndex(1);
    auto* sets = control<QComboBox>("frmConfigCentralina", "ComboMappeRidefinite");
    sets->setCurrentIndex(sets->findText(QStringLiteral("set.tab")));
    ASSERT_GE(sets->currentIndex(), 0);
    dialogs.clear();
    ecu.clearLog();

    // "Carica mappa", both questions answered Yes; "Mappe" pressed some way into the download.
    std::size_t boxesAtThePress = 0, boxesAfterThePress = 0;
    bool editorDuringTheDownload = true, said = false;
    InTheNextWait during(*program.ctx.link, [&] {
        boxesAtThePress = dialogs.messages.size();
        QTest::mouseClick(mainWindow()->PictureButton[0], Qt::LeftButton);
        boxesAfterThePress = dialogs.messages.size();
        editorDuringTheDownload = page("frmMappe") != nullptr;
        said = linkLineSaysBusy();
    }, 60);
    QTest::mouseClick(control<QAbstractButton>("frmConfigCentralina", "ComCarica"), Qt::LeftButton);
    program.settle();

    ASSERT_TRUE(during.ran()) << "the download ended before the press";
    EXPECT_EQ(boxesAfterThePress, boxesAtThePress) << dialogs.texts().join(" | ").toStdString();
    EXPECT_FALSE(editorDuringTheDownload);
    EXPECT_TRUE(said) << "the press was refused without a word";
    // No frame sent twice (an acknowledge taken by another exchange), and none of the editor's
    // opening reads (the multiplier unit, cell 20; the time unit, cell 399) among the download's.
    const std::vector<Exchange> sent = exchanges(writes.frames());
    ASSERT_GT(sent.size(), 300u);
    for (std::size_t i = 1; i < sent.size(); ++i)
        EXPECT_NE(sent[i].bytes, sent[i - 1].bytes) << "cell " << sent[i].cell << " sent twice in a row";
    for (const Exchange& e : sent)
        EXPECT_FALSE(e.command == 0 && (e.cell == 20 || e.cell == 399)) << "the editor read cell " << e.cell;
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.last().text, text("OkDown")) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(page("frmMappe"), nullptr) << "the refused press opened the editor afterwards";
}

TEST_F(OneConversation, AWholeReadChosenWhileTheParameterPageSavesTwoTypedValuesIsRefusedAndSaid)
{
    program.choose("mnuParam");
    ASSERT_NE(page("frmParametriECU"), nullptr);
    typeInto("frmParametriECU", "txtT_out_cambio", QStringLiteral("120"));
    typeInto("frmParametriECU", "txtSoglia_cambio", QStringLiteral("2500"));
    dialogs.clear();
    ecu.clearLog();

    bool said = false;
    InTheNextWait during(*program.ctx.link, [&] {
        auto* entry = program.main->findChild<QAction*>(QStringLiteral("mnuUploadECU"));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        said = linkLineSaysBusy();
    });
    QTest::mouseClick(control<QAbstractButton>("frmParametriECU", "cmdAgg"), Qt::LeftButton);
    program.settle();

    ASSERT_TRUE(during.ran());
    EXPECT_TRUE(said) << "the whole read was refused without a word";
    EXPECT_EQ(written(), (CellWrites{{kCellTout, 120}, {kCellSoglia, 2500}}));
    // The save reads the time unit before each value; the whole read, had it run, would
    // have begun with its presence check.
    EXPECT_EQ(viewOf(exchanges(writes.frames()), cellAndCommandOf),
              (std::vector<std::pair<int, int>>{{399, 0}, {kCellTout, 1}, {399, 0}, {kCellSoglia, 1}}));
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(ecu.cell(kCellSoglia), 2500u);
    EXPECT_EQ(control<QLineEdit>("frmParametriECU", "txtSoglia_cambio")->text(), QStringLiteral("2500"));
}

TEST_F(OneConversation, ClosingTheParameterPageDuringAWriteAsksAfterItAndSavesTheTypedValue)
{
    program.choose("mnuParam");
    ASSERT_NE(page("frmParametriECU"), nullptr);
    QPointer<QWidget> w = page("frmParametriECU");
    // A value typed, not saved yet; then the type of changeover changed in its list, which
    // writes at once; Chiudi pressed while that write waits for its answer, and the
    // question whether to save the typed parameters answered Yes.
    typeInto("frmParametriECU", "txtSoglia_cambio", QStringLiteral("2500"));
    dialogs.clear();
    ecu.clearLog();
    std::size_t boxesInTheWait = 0;
    bool thereAfterTheClose = false;
    InTheNextWait during(*program.ctx.link, [&] {
        QTest::mouseClick(control<QAbstractButton>("frmParametriECU", "cmdChiudi"), Qt::LeftButton);
        boxesInTheWait = dialogs.messages.size();
        thereAfterTheClose = w && w->isVisible();
    });
    std::vector<CellWrites> writtenAtTheQuestion;
    dialogs.whileShown = [&](const ShownMessage&) { writtenAtTheQuestion.push_back(written()); };
    auto* list = control<QComboBox>("frmParametriECU", "cmbTipoComm");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    program.settle();
    dialogs.whileShown = nullptr;

    ASSERT_TRUE(during.ran());
    EXPECT_EQ(boxesInTheWait, 0u) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(thereAfterTheClose);
    EXPECT_EQ(dialogs.texts(), QStringList{message("MESS_SALVAREPARAMETRI")});
    // The list's write was over when the question came; the typed value was written after it.
    ASSERT_EQ(writtenAtTheQuestion.size(), 1u);
    ASSERT_EQ(writtenAtTheQuestion[0].size(), 1u);
    EXPECT_EQ(writtenAtTheQuestion[0][0].first, kCellTipoComm);
    const CellWrites cells = written();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1], (std::pair<int, std::uint32_t>{kCellSoglia, 2500}));
    EXPECT_EQ(ecu.cell(kCellSoglia), 2500u);
    EXPECT_EQ(w, nullptr) << "the page did not close";
}

// The program's exit asked during a conversation, by "Uscita" and by the main window's frame,
// in either order: no busy notice for it, one question once the conversation is over, and
// its answer stands for both ("No": the program goes on).
TEST_F(OneConversation, TheExitAndTheFrameCloseDuringAWaitAskOnceAndTheAnswerStandsForBoth)
{
    for (const bool frameFirst : {false, true}) {
        SCOPED_TRACE(frameFirst ? "the frame's close first" : "Uscita first");
        const QString before = mainWindow()->ComunicazioneSeriale->text();
        dialogs.clear();
        dialogs.queueAnswer(vbNo);
        bool said = true;
        InTheNextWait during(*program.ctx.link, [&] {
            if (frameFirst) program.main->close();
            QTest::mouseClick(mainWindow()->PictureButton[6], Qt::LeftButton);
            said = linkLineSaysBusy();
            if (!frameFirst) program.main->close();
        });
        QTest::mouseClick(mainWindow()->CmdCommuta, Qt::LeftButton);
        program.settle();
        ASSERT_TRUE(during.ran());
        EXPECT_FALSE(said) << "the exit, held, was said to be refused";
        EXPECT_EQ(dialogs.texts(), QStringList{message("MESS_EXIT")});
        EXPECT_FALSE(program.ctx.state.programEnding) << "the program ended after No";
        ASSERT_FALSE(program.main.isNull());
        EXPECT_TRUE(program.main->isVisible());
        EXPECT_EQ(mainWindow()->ComunicazioneSeriale->text(), before);
    }
}

// A press refused during a conversation is said in the link line; once the conversation is
// over the line says again what it said before, also with the polling stopped.
TEST_F(OneConversation, TheBusyNoticeGoesWithTheConversation)
{
    const QString before = mainWindow()->ComunicazioneSeriale->text();
    ASSERT_FALSE(before.isEmpty());
    bool said = false;
    InTheNextWait during(*program.ctx.link, [&] {
        QTest::mouseClick(mainWindow()->PictureButton[0], Qt::LeftButton);
        said = linkLineSaysBusy();
    });
    QTest::mouseClick(mainWindow()->CmdCommuta, Qt::LeftButton);
    program.settle();
    ASSERT_TRUE(during.ran());
    EXPECT_TRUE(said);
    EXPECT_EQ(mainWindow()->ComunicazioneSeriale->text(), before);
    EXPECT_EQ(page("frmMappe"), nullptr);
}

}  // namespace one_conversation
