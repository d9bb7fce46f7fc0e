// The frame tester window over the real serial path, against the ECU simulator.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ecu_link/frmDiagSer.h"
#include "support/SimulatedEcuLine.h"
#include "support/TestContext.h"

using namespace velmaro;

// The file's own names (its cells, its table of cases, its fixture) keep to it in a batch of
// the unity build, where other files of the program use the same names.
namespace frame_tester_test {

namespace {

QByteArray bytesOf(const ecusim::Request& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.bytes.data()), 9);
}

class FrameTester : public ::testing::Test {
protected:
    test::TestContext t;
    AppContext& ctx = t.ctx;
    EcuImage image;
    SimulatedEcuLine line{ctx.state, image};
    frmDiagSer* w = nullptr;

    void SetUp() override
    {
        ctx.link = &line.link;
        registerFrameTester(ctx);
        w = qobject_cast<frmDiagSer*>(ctx.forms.load(QStringLiteral("frmDiagSer")));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        delete ctx.forms.find(QStringLiteral("frmDiagSer"));
    }

    void type(const QString& codice, const QString& tipo, const QStringList& dati = {})
    {
        w->txtCodice->setText(codice);
        w->txtTipoMsg->setText(tipo);
        for (int i = 0; i < 3; ++i) w->txtDato[i]->setText(i < dati.size() ? dati[i] : QString());
    }
    QStringList byteBoxes() const
    {
        QStringList out;
        for (QLineEdit* b : w->txtByte) out << b->text();
        return out;
    }
    static QStringList boxes(std::initializer_list<int> values)
    {
        QStringList out;
        for (int v : values) out << QString::number(v);
        while (out.size() < 16) out << QString();
        return out;
    }
};

}  // namespace

TEST_F(FrameTester, CostruisciShowsTheFrameAndSendsNothing)
{
    type("441", "0");
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    EXPECT_EQ(byteBoxes(), boxes({245, 185, 1, 0, 0, 0, 0, 186, 95, 0, 0}));

    // One data byte: the other three data bytes are 0.
    type("441", "0", {"1"});
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    EXPECT_EQ(byteBoxes(), boxes({245, 185, 1, 1, 0, 0, 0, 187, 95, 0, 0}));

    // No data: the previous request's data bytes stay, and the checksum covers them.
    type("441", "0");
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    EXPECT_EQ(byteBoxes(), boxes({245, 185, 1, 1, 0, 0, 0, 187, 95, 0, 0}));

    // Command 1 on cell 414 with a data byte of 44: word 1438.
    type("414", "1", {"44"});
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    EXPECT_EQ(byteBoxes(), boxes({245, 158, 5, 44, 0, 0, 0, 207, 95, 0, 0}));
    EXPECT_TRUE(t.dialogs.messages.empty());

    // Only the presence check below reached the ECU: building sent nothing. Its empty
    // data repeats the data byte 0x2C built last.
    type("0", "2");
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    ASSERT_EQ(line.frames().size(), 1u);
    EXPECT_EQ(bytesOf(line.frames()[0]), QByteArray::fromHex("F500082C000000345F"));
}

TEST_F(FrameTester, InviaShowsOkAndTheReply)
{
    type("441", "0");
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    EXPECT_EQ(w->txtStatus->text(), "OK");
    ASSERT_EQ(line.frames().size(), 1u);
    EXPECT_EQ(bytesOf(line.frames()[0]), QByteArray::fromHex("F5B90100000000BA5F"));
    // Cell 441 holds 0x196: the reply echoes the word and carries the value.
    EXPECT_EQ(byteBoxes(), boxes({245, 185, 1, 150, 1, 0, 0, 81, 95, 0, 0}));
    EXPECT_TRUE(w->txtCodice->text().isEmpty());
}

TEST_F(FrameTester, InviaTakesTextThatIsNotANumberAsZero)
{
    type("441", "1", {"x"});
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    ASSERT_EQ(line.frames().size(), 1u);
    EXPECT_EQ(bytesOf(line.frames()[0]), QByteArray::fromHex("F5B90500000000BE5F"));
    EXPECT_TRUE(t.dialogs.messages.empty());
}

TEST_F(FrameTester, SilentEcuEndsInErrAndLeavesTheBytesAsTheyWere)
{
    type("441", "0");
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    const QStringList before = byteBoxes();
    line.ecu().setLinkUp(false);
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    EXPECT_EQ(w->txtStatus->text(), "ERR");
    EXPECT_EQ(byteBoxes(), before);
    EXPECT_EQ(line.frames().size(), 1u);  // the request went out, no reply came
}

TEST_F(FrameTester, RiceviWithNothingArrivingShowsErrAndTheLastReply)
{
    type("441", "0");
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    ASSERT_EQ(w->txtStatus->text(), "OK");
    type("12", "0", {"7"});
    QTest::mouseClick(w->cmdRicevi, Qt::LeftButton);
    EXPECT_EQ(w->txtStatus->text(), "ERR");
    EXPECT_EQ(byteBoxes(), boxes({245, 185, 1, 150, 1, 0, 0, 81, 95, 0, 0}));
    EXPECT_TRUE(w->txtCodice->text().isEmpty());
    EXPECT_TRUE(w->txtDato[0]->text().isEmpty());
}

TEST_F(FrameTester, InputThatDoesNotFitTheFrameIsRefusedAndNothingIsSent)
{
    struct Case { const char* codice; const char* tipo; QStringList dati; bool perInvia; };
    const std::vector<Case> cases{
        {"1024", "0", {}, true},       {"-1", "0", {}, true},        {"441", "32", {}, true},
        {"441", "-1", {}, true},       {"441", "1", {"256"}, true},  {"441", "1", {"1", "2", "-3"}, true},
        {"99999", "0", {}, true},      {"441", "1", {"255,5"}, true},
        {"abc", "0", {}, false},       {"441", "1", {"x"}, false},   // refused only by Costruisci
    };
    for (const Case& c : cases) {
        std::vector<QPushButton*> buttons{w->cmdBuild};
        if (c.perInvia) buttons.push_back(w->cmdInvia);
        for (QPushButton* b : buttons) {
            type(c.codice, c.tipo, c.dati);
            const FrameBytes frameBefore = line.link.FrameInvio;
            w->txtStatus->setText("-");
            t.dialogs.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            ASSERT_EQ(t.dialogs.messages.size(), 1u) << c.codice << " " << c.tipo;
            EXPECT_EQ(t.dialogs.last().text, ctx.messages.MESS_ERR_VAL);
            EXPECT_EQ(t.dialogs.last().title, ctx.messages.INT_ERR_VAL);
            EXPECT_EQ(t.dialogs.last().style, vbOKOnly | vbExclamation);
            EXPECT_EQ(line.link.FrameInvio, frameBefore);
            EXPECT_EQ(w->txtStatus->text(), "-");
        }
    }
    // The first exchange after all that is the only frame the ECU ever saw.
    type("0", "2");
    QTest::mouseClick(w->cmdInvia, Qt::LeftButton);
    EXPECT_EQ(line.frames().size(), 1u);
}

TEST_F(FrameTester, LimitsOfEachBoxAreAccepted)
{
    type("1023", "31", {"255", "0", "128"});
    QTest::mouseClick(w->cmdBuild, Qt::LeftButton);
    EXPECT_TRUE(t.dialogs.messages.empty());
    // word 31 * 1024 + 1023 = 32767
    EXPECT_EQ(byteBoxes(), boxes({245, 255, 127, 255, 0, 128, 0, (255 + 127 + 255 + 128) % 256, 95, 0, 0}));
}

TEST(FrameTesterInput, NumbersRoundHalfToEvenInTheUserLocaleAndEmptyBoxesAddNoData)
{
    const QString dati[3] = {"2,5", "", " 3,5 "};
    const auto r = LeggiRichiestaDiagSer(" ", "", dati, true);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cella, 0);
    EXPECT_EQ(r->comando, 0);
    EXPECT_EQ(r->dati, QByteArray::fromHex("0204"));
}

TEST_F(FrameTester, ChiudiClosesTheWindowAndItCannotOpenWithoutALink)
{
    QPointer<frmDiagSer> alive(w);
    QTest::mouseClick(w->cmdChiudi, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(ctx.forms.isLoaded(QStringLiteral("frmDiagSer")));

    ctx.link = nullptr;
    EXPECT_EQ(ctx.forms.load(QStringLiteral("frmDiagSer")), nullptr);
}

}  // namespace frame_tester_test
