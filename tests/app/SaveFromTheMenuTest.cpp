// File -> "Salva dati su DataBase" saves the PC-side image as a map set only when
// something filled it since start-up: right after start the image holds zeros, and a set
// saved from it would later carry them into an ECU. The save button then says so in one
// box, writes no file and keeps the window with its description. The whole program on
// the simulator, each row from a fresh start.
#include "ProgramOnScreen.h"

#include "main_window/frmMDImain.h"
#include "mapsets/frmSalvaConfigurazione.h"
#include "platform/VbTimer.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmaro;
using namespace velmaro::test;

namespace {

struct SaveCase {
    const char* name;
    bool wholeReadFirst;  // Dati -> "Carica tutti i dati da ECU" before the save
    const char* refusal;  // language key of the box that refuses; nullptr: saved without a box
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

const SaveCase kCases[] = {
    {"FreshStart", false, "KoSalvaVuota"},
    {"AfterAWholeRead", true, nullptr},
};

class SaveFromTheMenu : public ::testing::TestWithParam<SaveCase> {
protected:
    SaveFromTheMenu()
    {
        program.stopPolling();
        QDir().mkpath(program.t.folder.file(QStringLiteral("GPLMaps/StandardMaps")));  // as installed
    }

    frmSalvaConfigurazione* saveWindow() const
    {
        return qobject_cast<frmSalvaConfigurazione*>(program.ctx.forms.find(QStringLiteral("frmSalvaConfigurazione")));
    }

    ProgramOnScreen program{0, false};
    FakeDialogs& dialogs = program.t.dialogs;
};

}  // namespace

TEST_P(SaveFromTheMenu, SavesOnlyAnImageThatWasFilledSinceStartUp)
{
    const SaveCase& c = GetParam();
    if (c.wholeReadFirst) {
        program.choose("mnuUploadECU");  // "ReqUp" answered Yes
        ASSERT_EQ(dialogs.last().text, program.ctx.languageText(QStringLiteral("OkUp")));
    }
    dialogs.clear();

    // The menu item leaves the window to the pending-event timer, 500 ms later.
    program.choose("mnuSalvaDB");
    auto* main = qobject_cast<frmMDImain*>(program.main.data());
    ASSERT_NE(main, nullptr);
    if (main->TimerEventi->Enabled()) main->TimerEventi->fire();
    program.settle();
    frmSalvaConfigurazione* w = saveWindow();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w->TextNomeMappa, QStringLiteral("Car"));
    w->ComSalva->click();
    program.settle();

    // LPG (entry 38 is 0 whether read or not), no current set: a redefined set.
    const QString saved = program.t.folder.file(QStringLiteral("GPLMaps/Car.tab"));
    if (c.refusal) {
        ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join(" | ").toStdString();
        EXPECT_EQ(dialogs.last().text, program.ctx.languageText(QLatin1String(c.refusal)));
        EXPECT_EQ(dialogs.last().style, vbOKOnly | vbExclamation);
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_EQ(saveWindow(), w);
        EXPECT_EQ(w->TextNomeMappa->text(), "Car");
        return;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(saveWindow(), nullptr);
    EXPECT_EQ(main->LabelNomeMappa->text(), "Car");
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFromTheMenu, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
