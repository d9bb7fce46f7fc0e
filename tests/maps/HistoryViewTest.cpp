// The map history view: the nozzle type, the parent map set and the calibration marks of
// the parameter image as it is when the view opens, shown read-only.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/AppContext.h"
#include "ecu_link/EcuImage.h"
#include "maps/frmMappe.h"
#include "maps/frmStoriaMappa.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"

using namespace velmaro;
using namespace velmaro::test;

namespace {

// Keeps the image, the context and the view of one test together. The view is filled only while it
// opens, so the image has to hold its values before that.
class HistoryView : public ::testing::Test {
protected:
    TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    QPointer<frmStoriaMappa> w;

    HistoryView()
    {
        ctx.image = &image;
        registerMapsForms(ctx);
    }
    // Deletes a view that a test left open while the context and the image still exist; after a
    // close w is already null.
    ~HistoryView() override { delete w.data(); }

    // Puts the three values into the image and opens a new view on them. A view still open is
    // deleted first, since it would be returned with its old contents.
    frmStoriaMappa& open(std::int32_t nozzle, std::int32_t parent, std::int32_t marks)
    {
        delete w.data();
        image.ParamValori[33] = nozzle;
        image.ParamValori[32] = parent;
        image.ParamValori[12] = marks;
        w = qobject_cast<frmStoriaMappa*>(ctx.forms.show(QStringLiteral("frmStoriaMappa")));
        EXPECT_NE(w, nullptr);
        return *w;
    }
};

}  // namespace

// The marks are separate bits: 1 for CheckAutoTar, 2 for CheckTarAv, 4 for CheckTarMan. So 5
// checks the first and the last. A nozzle number past the nine entries, such as 9, selects nothing
// and does not fall back to another entry.
TEST_F(HistoryView, ShowsTheNozzleTheParentAndTheMarks)
{
    struct Case {
        std::int32_t nozzle, parent, marks;
        int index;
        const char* nozzleText;
        const char* parentText;
        Qt::CheckState autoTar, advanced, byHand;
    };
    // The half-checked state stands for a value that is not known. As -1 has every bit set, it
    // must be recognised before the bits are tested, or it would show as three checked marks.
    constexpr auto Y = Qt::Checked, N = Qt::Unchecked, U = Qt::PartiallyChecked;
    const Case cases[] = {
        {0, 0, 0, 0, "Ostven 2.1", "0", N, N, N},
        {8, 1234, 5, 8, "Ostven 3.5", "1234", Y, N, Y},
        {9, 7, 2, -1, "", "7", N, Y, N},
        {3, 65535, 8 | 16, 3, "Ostven 2.7", "65535", N, N, N},  // bits above 4 mean nothing
        {-1, -1, -1, -1, "", "", U, U, U},                      // not read by the last upload
    };
    for (const Case& c : cases) {
        frmStoriaMappa& v = open(c.nozzle, c.parent, c.marks);
        EXPECT_EQ(v.ComboTipoIniettore->count(), 9);
        EXPECT_EQ(v.ComboTipoIniettore->currentIndex(), c.index) << c.nozzle;
        EXPECT_EQ(v.ComboTipoIniettore->currentText(), QString::fromLatin1(c.nozzleText)) << c.nozzle;
        EXPECT_EQ(v.TextPadre->text(), QString::fromLatin1(c.parentText)) << c.parent;
        EXPECT_EQ(v.CheckAutoTar->checkState(), c.autoTar) << c.marks;
        EXPECT_EQ(v.CheckTarAv->checkState(), c.advanced) << c.marks;
        EXPECT_EQ(v.CheckTarMan->checkState(), c.byHand) << c.marks;
    }
}

// The language is set before the view opens, because the captions are read then. Both languages
// are tried on a new view.
TEST_F(HistoryView, CaptionsComeFromTheLanguageFile)
{
    for (int language : {0, 1}) {
        ctx.ImpostaLingua(language);
        frmStoriaMappa& v = open(0, 0, 0);
        EXPECT_EQ(v.windowTitle(), ctx.caption(QStringLiteral("frmStoriaMappa")));
        const std::pair<QString, QString> shown[] = {
            {v.LabelTitolo->text(), QStringLiteral("LabelTitolo")},
            {v.LabelTipoIniettore->text(), QStringLiteral("LabelTipoIniettore")},
            {v.LabelPadre->text(), QStringLiteral("LabelPadre")},
            {v.CheckAutoTar->text(), QStringLiteral("CheckAutoTar")},
            {v.CheckTarAv->text(), QStringLiteral("CheckTarAv")},
            {v.CheckTarMan->text(), QStringLiteral("CheckTarMan")},
            {v.cmdEsc->text(), QStringLiteral("cmdEsc")},
        };
        for (const auto& [text, key] : shown) {
            // Comparing alone would also pass if the label and the lookup were both empty.
            EXPECT_FALSE(text.isEmpty()) << key.toStdString();
            EXPECT_EQ(text, ctx.caption(QStringLiteral("frmStoriaMappa"), key));
        }
    }
    EXPECT_TRUE(t.dialogs.messages.empty());  // no key missing
}

TEST_F(HistoryView, NothingCanBeChanged)
{
    frmStoriaMappa& v = open(2, 10, 1);
    // The view is really shown, so that the clicks and keys below reach it as a user's would.
    v.show();
    EXPECT_TRUE(v.isWindow());
    EXPECT_TRUE(v.TextPadre->isReadOnly());
    for (QCheckBox* c : {v.CheckAutoTar, v.CheckTarAv, v.CheckTarMan}) EXPECT_FALSE(c->isEnabled());
    QTest::mouseClick(v.CheckAutoTar, Qt::LeftButton);
    // The mark 1 given at opening is still checked, so the click did not toggle it.
    EXPECT_EQ(v.CheckAutoTar->checkState(), Qt::Checked);
    // The locked list takes neither the mouse nor the keyboard.
    QTest::mouseClick(v.ComboTipoIniettore, Qt::LeftButton);
    QTest::keyClick(v.ComboTipoIniettore, Qt::Key_Down);
    EXPECT_EQ(v.ComboTipoIniettore->currentIndex(), 2);
    EXPECT_FALSE(v.ComboTipoIniettore->isEnabled());
}

// Asking for an open view returns the same one with the values it was opened on, even after the
// image has changed. Only closing and opening again shows the new ones.
TEST_F(HistoryView, AnOpenViewIsNotRefilledAndCloseDestroysIt)
{
    frmStoriaMappa& v = open(1, 10, 4);
    image.ParamValori[33] = 5;
    image.ParamValori[32] = 20;
    image.ParamValori[12] = 1;
    EXPECT_EQ(ctx.forms.show(QStringLiteral("frmStoriaMappa")), &v);
    EXPECT_EQ(v.ComboTipoIniettore->currentIndex(), 1);
    EXPECT_EQ(v.TextPadre->text(), "10");
    // Still the mark 4 from the opening; the image now holds 1, which would check CheckAutoTar
    // instead.
    EXPECT_EQ(v.CheckTarMan->checkState(), Qt::Checked);
    EXPECT_EQ(v.CheckAutoTar->checkState(), Qt::Unchecked);

    v.cmdEsc->click();
    // Closing only posts the deletion, so it is delivered here before w is checked. From this
    // point v refers to a deleted view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmStoriaMappa")));
    frmStoriaMappa& again = *qobject_cast<frmStoriaMappa*>(ctx.forms.show(QStringLiteral("frmStoriaMappa")));
    // The new view is handed to w so that the fixture's destructor deletes it.
    w = &again;
    EXPECT_EQ(again.ComboTipoIniettore->currentIndex(), 5);
    EXPECT_EQ(again.TextPadre->text(), "20");
}
