// The flags page reads the cold-reducer threshold (parameter 30, cell 422) into the image
// and writes it when the technician types one. What it reads or types is what the image
// holds of that entry, and so what a map set saved afterwards carries: a read the ECU
// does not answer leaves the entry unknown (the save refuses with "KoSalvaInc" rather than
// carry the failed read's -1), an answered read or a typed threshold makes it known again.
// The whole program on the simulator, each row from a fresh start: Dati > "Carica tutti i
// dati da ECU", Diagnosi, its flags page, then File > "Salva dati su DataBase".
#include "MapSetSteps.h"

#include "ecu_pages/frmDiagFlags.h"
#include "ecu_pages/frmDiagnosi.h"
#include "mapsets/MapSetReader.h"
#include "support/FrameLog.h"
#include "support/QStringPrinter.h"
#include "support/SimulatedEcuLine.h"
#include "widgets/NumEdit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace cold_reducer_threshold_menu {

namespace {

constexpr int kThresholdCell = 422;  // parameter 30, kelvin; the simulator holds 303 (30 degrees)

struct ThresholdCase {
    const char* name;
    bool wholeReadAnswersTheCell;
    bool flagsPageReadAnswersTheCell;
    const char* typed;     // degrees typed into the page's threshold box; nullptr: nothing typed
    const char* refusal;   // language key of the save's box; nullptr: saved without a box
    const char* field30;   // line 6, field 30 of the set saved
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

const ThresholdCase kCases[] = {
    // Never "-0001": the whole read's value is gone with the page's failed read.
    {"AFailedReadOfTheFlagsPageAfterAWholeRead", true, false, nullptr, "KoSalvaInc", nullptr},
    {"AnAnsweredReadOfTheFlagsPageAfterAReadThatMissedIt", false, true, nullptr, nullptr, "00303"},
    // 35 degrees: 308 kelvin.
    {"AThresholdTypedAfterReadsThatMissedIt", false, false, "35", nullptr, "00308"},
};

class ColdReducerThresholdFromTheMenu : public ::testing::TestWithParam<ThresholdCase> {
protected:
    ColdReducerThresholdFromTheMenu()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
    }

    ecusim::EcuSimulator& ecu() { return program.sim.ecu; }
    QString text(const char* key) const { return program.ctx.languageText(QLatin1String(key)); }

    // The super-user mode shows the threshold box.
    ProgramOnScreen program{0, true};
    ProgramWrites writes{*program.ctx.link, program.sim};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_P(ColdReducerThresholdFromTheMenu, SavedOnlyAsReadOrTyped)
{
    const ThresholdCase& c = GetParam();
    findTheEcu(program);
    ASSERT_EQ(program.ctx.state.EcuConnessa, 1);

    // Dati -> "Carica tutti i dati da ECU", "ReqUp" answered Yes.
    if (!c.wholeReadAnswersTheCell) ecu().setCellFault(kThresholdCell, ecusim::Fault::NoReply, 3);
    program.choose("mnuUploadECU");
    ASSERT_EQ(dialogs.last().text, c.wholeReadAnswersTheCell ? text("OkUp") : text("KoUp") + QStringLiteral(" 1"));
    ecu().clearFaults();

    // Diagnosi ("MESS_LOADDIAGNOSI" answered Yes), its flags button: the page reads its four cells.
    program.choose("mnuDiagnosi");
    auto* diagnosi = qobject_cast<frmDiagnosi*>(program.ctx.forms.find(QStringLiteral("frmDiagnosi")));
    ASSERT_NE(diagnosi, nullptr);
    dialogs.clear();
    if (!c.flagsPageReadAnswersTheCell) ecu().setCellFault(kThresholdCell, ecusim::Fault::NoReply, 3);
    QTest::mouseClick(diagnosi->cmdFlags, Qt::LeftButton);
    program.settle();
    auto* flags = qobject_cast<frmDiagFlags*>(program.ctx.forms.find(QStringLiteral("frmDiagFlags")));
    ASSERT_NE(flags, nullptr);
    ASSERT_EQ(dialogs.texts(), c.flagsPageReadAnswersTheCell
                                   ? QStringList{}
                                   : QStringList{program.ctx.message(QStringLiteral("MESS_ERR_SER1"))});
    ASSERT_EQ(flags->CWRidFreddo->isCleared(), !c.flagsPageReadAnswersTheCell);
    ecu().clearFaults();

    if (c.typed) {
        // The box's text replaced and Enter: the threshold goes to the ECU at once.
        QLineEdit* box = flags->CWRidFreddo->editor();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.typed));
        (void)writes.frames();
        ecu().clearLog();
        QTest::keyClick(box, Qt::Key_Return);
        program.settle();
        ASSERT_EQ(writesOf(writes.frames()), (CellWrites{{kThresholdCell, 308}}));
    }

    dialogs.clear();
    frmSalvaConfigurazione* w = openTheSaveWindow(program);
    ASSERT_NE(w, nullptr);
    w->TextNomeMappa->clear();
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
    w->ComSalva->click();
    program.settle();

    // LPG, no current set: a redefined set.
    const QString saved = program.t.folder.file(QStringLiteral("GPLMaps/Car.tab"));
    if (c.refusal) {
        EXPECT_EQ(dialogs.texts(), QStringList{text(c.refusal)});
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(saveWindowOf(program), w);
        return;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(saveWindowOf(program), nullptr);
    const QStringList lines = readMapSetFile(saved, program.ctx.dataCodePage()).value_or(QStringList());
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines.at(5).mid(30 * 5, 5), QLatin1String(c.field30));
}

INSTANTIATE_TEST_SUITE_P(Rows, ColdReducerThresholdFromTheMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace cold_reducer_threshold_menu
