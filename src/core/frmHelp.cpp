/*
 * Holds a small constant help table and shows one of its entries in a frameless pop-up. CaricaHelp
 * takes the title straight from TestoHelp, while the body goes through RigheHelp, which picks the
 * language column and cuts the text into list rows. Both lookups answer bad indices with empty
 * results, so the window needs no checks of its own.
 */
#include "core/frmHelp.h"

#include "core/AppContext.h"
#include "core/Twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <array>

namespace velmaro {

namespace {

constexpr int ItemsHelp = 21;    // items 0..20
constexpr int ColonneHelp = 9;   // title + eight languages
// Counted in QString characters, not pixels, so changing the font or the window width does not
// move the line breaks.
constexpr int LarghezzaRiga = 17;

// One row of the table, with only the title and two languages stored; TestoHelp answers for the
// remaining columns.
struct VoceHelp {
    const char16_t* titolo;
    const char16_t* italiano;
    const char16_t* inglese;
};

// Items 0..8: the help icons PictureHelp(0)..PictureHelp(8) of the panel.
constexpr std::array<VoceHelp, 9> VociHelp{{
    {u"TRAIL",
     u"TRAIL Serve per Bo.. MA NON PREOCCUPIAMOCI DI QUESTO QUALCUNO SCRIVER\u00E0 UN HELP "
     u"ADEGUATO, PER IL MOMENTO USO QUESTO DI PROVA.",
     u"TRAIL Is Boo..."},
    {u"TRID", u"", u""},
    {u"PRAIL", u"", u""},
    {u"MAP", u"", u""},
    {u"TBENZ", u"", u""},
    {u"TGAS", u"", u""},
    {u"LEVEL", u"", u""},
    {u"LAMBDA", u"", u""},
    {u"MOLT", u"", u""},
}};

}  // namespace

// The declared table is larger than the stored one, so there are two item checks: item 12 passes
// the first, being below 21, and is caught by the second, since only 9 rows exist. Without the
// second check it would read past the array.
QString TestoHelp(int item, int column)
{
    if (item < 0 || item >= ItemsHelp || column < 0 || column >= ColonneHelp) return {};
    if (item >= static_cast<int>(VociHelp.size())) return {};
    const VoceHelp& v = VociHelp[static_cast<size_t>(item)];
    switch (column) {
    case 0: return QString::fromUtf16(v.titolo);
    case 1: return QString::fromUtf16(v.italiano);
    case 2: return QString::fromUtf16(v.inglese);
    // Columns 3 to 8 are valid languages without a stored text, so they read as empty.
    default: return {};
    }
}

QStringList RigheHelp(int item, int indiceLingua)
{
    // A language index outside 0..7 has no column: no text rather than a bad index.
    if (indiceLingua < 0 || indiceLingua + 1 >= ColonneHelp) return {};
    // Column 0 is the title, hence the shift by one: language 1 reads column 2.
    const QString testo = TestoHelp(item, indiceLingua + 1);
    QStringList righe;
    // Cuts at fixed positions, even inside a word. A text of 40 characters gives rows of 17, 17
    // and 6, because mid stops at the end of the text.
    for (qsizetype i = 0; i < testo.size(); i += LarghezzaRiga) righe << testo.mid(i, LarghezzaRiga);
    return righe;
}

frmHelp::frmHelp(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(4605), twipsToPixels(2910));
    // Needed for the palette colour below to be painted as the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0x40));  // dark blue
    setPalette(pal);

    LabelTitolo = new QLabel(this);
    LabelTitolo->setObjectName(QStringLiteral("LabelTitolo"));
    LabelTitolo->setAlignment(Qt::AlignCenter);
    LabelTitolo->setStyleSheet(QStringLiteral("background-color: #FFFFC0; font-weight: bold;"));

    istaHelp = new QListWidget(this);
    istaHelp->setObjectName(QStringLiteral("istaHelp"));
    istaHelp->setStyleSheet(QStringLiteral("background-color: #C0FFFF; font-weight: bold;"));
    // Keeps the pop-up's list from taking the keyboard focus.
    istaHelp->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    // Leaves the child widgets clear of the frame that paintEvent draws near the edge.
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(LabelTitolo);
    layout->addWidget(istaHelp, 1);
}

void frmHelp::CaricaHelp(int Numero)
{
    LabelTitolo->setText(TestoHelp(Numero, 0));
    // addItems appends, so the rows of the previous item must go first.
    istaHelp->clear();
    // The language of start-up: a later choice in the splash does not change the help.
    istaHelp->addItems(RigheHelp(Numero, ctx_.state.IndiceLingua));
}

void frmHelp::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 8, 8);
}

}  // namespace velmaro
