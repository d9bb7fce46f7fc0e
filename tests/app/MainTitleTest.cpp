// The main window's title names the page in front: "<caption> - [<page's title>]" whenever a
// page is active, also when a page comes back because the page opened over it closed, and
// the bare caption once no page is open.
#include "ProgramOnScreen.h"

#include "support/QStringPrinter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>

using namespace velmaro;
using namespace velmaro::test;

namespace {

// A page, the button on it that opens a second page over it, and each page's button that closes it.
struct TitleCase {
    const char* below;
    const char* belowTitle;
    const char* belowClose;
    const char* opener;
    const char* above;
    const char* aboveTitle;
    const char* aboveClose;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.above << " over " << c.below; }

const TitleCase kTitleCases[] = {
    {"frmDiagnosi", "Gestione diagnosi", "cmdChiudi", "cmdFlags", "frmDiagFlags", "Flag diagnostici", "cmdChiudi"},
    {"frmMappe", "Gestione moltiplicatori", "cmdEsc", "CmdMoltInj", "frmVettoriMoltInj",
     "Gestione vettori moltiplicatori", "cmdEsc"},
};

const QString kCaption = QStringLiteral("VELMARO - Gestione centralina iniezione gas");

QString naming(const char* page) { return kCaption + QStringLiteral(" - [") + QString::fromUtf8(page) + QLatin1Char(']'); }

// Counts the changes of a window's title.
class TitleChanges : public QObject {
public:
    explicit TitleChanges(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange) ++count;
        return false;
    }
};

class MainTitle : public ::testing::TestWithParam<TitleCase> {
protected:
    // The title once it is `expected`, or as it stands after a while.
    QString titleOnceItIs(const QString& expected)
    {
        static_cast<void>(QTest::qWaitFor([&] { return program.main->windowTitle() == expected; }, 5000));
        return program.main->windowTitle();
    }

    void click(QWidget* window, const char* button)
    {
        auto* b = window ? window->findChild<QAbstractButton*>(QLatin1String(button)) : nullptr;
        ASSERT_NE(b, nullptr) << button;
        b->click();
        program.settle();
    }

    ProgramOnScreen program{0, false};
};

}  // namespace

TEST_P(MainTitle, NamesThePageThatComesBackWhenThePageOverItCloses)
{
    const TitleCase c = GetParam();
    EXPECT_EQ(program.main->windowTitle(), kCaption);

    QPointer<QWidget> below = program.open(QLatin1String(c.below));
    ASSERT_NE(below.data(), nullptr);
    EXPECT_EQ(titleOnceItIs(naming(c.belowTitle)), naming(c.belowTitle));

    ASSERT_NO_FATAL_FAILURE(click(below, c.opener));
    QPointer<QWidget> above = program.ctx.forms.find(QLatin1String(c.above));
    ASSERT_NE(above.data(), nullptr);
    EXPECT_EQ(titleOnceItIs(naming(c.aboveTitle)), naming(c.aboveTitle));

    ASSERT_NO_FATAL_FAILURE(click(above, c.aboveClose));
    EXPECT_EQ(titleOnceItIs(naming(c.belowTitle)), naming(c.belowTitle));
    // ... and it stays so: nothing keeps changing it back and forth.
    TitleChanges changes(program.main);
    program.settle();
    program.settle();
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(program.main->windowTitle(), naming(c.belowTitle));

    ASSERT_NO_FATAL_FAILURE(click(below, c.belowClose));
    EXPECT_EQ(titleOnceItIs(kCaption), kCaption);
}

INSTANTIATE_TEST_SUITE_P(PageOverPage, MainTitle, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.above); });
