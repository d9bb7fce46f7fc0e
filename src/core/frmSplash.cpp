/*
 * Builds the start window, loads the language list into it and closes it through a timer that
 * counts its own ticks. The constructor creates and connects the controls before Form_Load fills
 * them, applies the stored language and starts the timer. From then on the focus steers the
 * countdown: the list taking it stops the timer, while a pick applies the language and starts the
 * timer again from the count reached so far. The hourglass follows the timer, shown while it runs
 * and taken down on both ways out, the last tick and the double-click.
 */
#include "core/frmSplash.h"

#include "core/AppContext.h"
#include "core/MousePointer.h"
#include "core/StartupSequence.h"
#include "platform/VbTimer.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace velmaro {

namespace {
constexpr int kTwipsPerPixel = 15;
// Integer division drops the remainder: 5310 twips give 354 pixels, and -20000 give -1333.
int px(int twips) { return twips / kTwipsPerPixel; }

// The still picture shown where the animation used to play.
QPixmap stillPicture(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0, 70, 140));
    g.setColorAt(1, QColor(0, 150, 200));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("VELMARO"));
    return pm;
}
}  // namespace

frmSplash::frmSplash(AppContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(px(10035), px(5310));
    // Without tracking, mouseMoveEvent would come only while a button is held down.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(235, 240, 245));
    setPalette(pal);

    // First in tab order and outside the window: it takes the focus, never the list.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // The field is 50 pixels wide and starts at x = -1333, so no part of it shows, yet it can
    // still hold the focus.
    Text1->setGeometry(px(-20000), 0, 50, 20);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, width(), 170);
    Image1->setPixmap(stillPicture(Image1->size()));
    // Moves and double-clicks over the picture go through to the dialog, which handles both.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->move(16, 178);

    lblDescr = new QLabel(this);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    lblDescr->setGeometry(16, 200, width() - 32, 24);
    lblDescr->setText(QStringLiteral("Interfaccia diagnostica per sistemi ad iniezione"));

    // Created before the prompt and the list because later siblings are stacked on top; made after
    // them, it would lie over both.
    auto* shape1 = new QLabel(this);  // the rounded frame behind the prompt and the list
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(16, 240, width() - 32, 70);
    shape1->setStyleSheet(QStringLiteral("border: 1px solid #406080; border-radius: 10px;"));
    shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(30, 258, 300, 30);
    Label2->setText(QStringLiteral("SELECT LINGUAGE TO USE ON PROGRAM."));

    ComboLingua = new QComboBox(this);
    ComboLingua->setObjectName(QStringLiteral("ComboLingua"));
    ComboLingua->setGeometry(340, 252, width() - 370, 40);
    ComboLingua->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(128, 255, 255); }"));
    QFont comboFont(QStringLiteral("MS Sans Serif"), 12);
    comboFont.setBold(true);
    ComboLingua->setFont(comboFont);
    // The combo box has no signal for gaining focus, so eventFilter watches for it.
    ComboLingua->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, height() - 30, width() - 32, 20);
    // A fixed line that reads the same in every language: the program's name and version.
    Label1->setText(QStringLiteral("VELMARO %1.%2.%3")
                        .arg(StartupSequence::kVersionMajor)
                        .arg(StartupSequence::kVersionMinor)
                        .arg(StartupSequence::kVersionRevision));

    setTabOrder(Text1, ComboLingua);

    Timer1 = new VbTimer(this, 500, false);
    connect(Timer1, &VbTimer::Timer, this, &frmSplash::Timer1_Timer);
    // activated comes only from a pick by the user, not from setCurrentIndex, which is why
    // Form_Load calls ComboLingua_Click itself.
    connect(ComboLingua, &QComboBox::activated, this, [this](int) { ComboLingua_Click(); });

    Form_Load();
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load()
{
    // Centred on the screen.
    if (const QScreen* screen = this->screen()) {
        const QRect r = screen->geometry();
        // On a 1920 x 1080 screen at the origin the 669 x 354 window lands at x = 960 - 334 = 626
        // and y = 540 - 177 = 363.
        move(r.x() + r.width() / 2 - width() / 2, r.y() + r.height() / 2 - height() / 2);
    }
    lblVersion->setText(ctx_.state.VersioneProgramma);
    lblVersion->adjustSize();
    contatore_ = 0;

    ComboLingua->clear();
    // The text keys count from 1 and the list from 0: entry 0 shows "frmSplash1".
    for (int i = 1; i <= ctx_.state.NumeroLingue; ++i) {
        // language-keys: (frmSplash1 .. frmSplash<MaxLingue>, checked from [Lingua] "MaxLingue")
        ComboLingua->addItem(ctx_.languageText(QStringLiteral("frmSplash") + QString::number(i)));
    }
    // Adding the first item to an empty combo box selects it by itself, so the selection has to be
    // taken away here.
    ComboLingua->setCurrentIndex(-1);  // nothing chosen until an entry is selected
    const int index = ctx_.state.IndiceLingua;
    // A stored index outside the list leaves nothing selected and no language applied; the
    // countdown still starts below.
    if (index >= 0 && index < ComboLingua->count()) {
        // Selecting the entry runs the choice as the user's pick would.
        ComboLingua->setCurrentIndex(index);
        ComboLingua_Click();
    }
    AggiornaDescrizione();
    Timer1->setEnabled(true);
}

void frmSplash::AggiornaDescrizione() { lblDescr->setText(ctx_.caption("frmSplash", "lblDescr")); }

// Runs for the user's pick and for the stored language alike. The language is set first, so that
// the description and the messages are looked up after the change.
void frmSplash::ComboLingua_Click()
{
    ctx_.ImpostaLingua(ComboLingua->currentIndex());
    AggiornaDescrizione();
    ctx_.CaricaMessaggi();
    // The count is kept: a list opened after 5 ticks and then picked from leaves 8 ticks, 4
    // seconds, before the window closes.
    Timer1->setEnabled(true);
    setScreenHourglass(true);
}

void frmSplash::ComboLingua_GotFocus()
{
    Timer1->setEnabled(false);
    setScreenHourglass(false);
}

// Counts 12 ticks and closes on the next one, with the pointer restored and the timer stopped
// before accept ends the dialog.
void frmSplash::Timer1_Timer()
{
    if (contatore_ >= 12) {
        setScreenHourglass(false);
        Timer1->setEnabled(false);
        accept();
        return;
    }
    ++contatore_;
    setScreenHourglass(true);
}

void frmSplash::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Text1->setFocus(Qt::OtherFocusReason);
}

// Moving the mouse over the window takes the focus away from the list. This does not restart a
// stopped timer; a pick does.
void frmSplash::mouseMoveEvent(QMouseEvent* e)
{
    Text1->setFocus(Qt::MouseFocusReason);
    QDialog::mouseMoveEvent(e);
}

void frmSplash::mouseDoubleClickEvent(QMouseEvent*)
{
    setScreenHourglass(false);
    Timer1->setEnabled(false);
    accept();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* e)
{
    // The list taking the focus stops the timer; the focus coming back to it when its own
    // drop-down closes (after a pick restarted the timer) is not a new focus.
    if (watched == ComboLingua && e->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        ComboLingua_GotFocus();
    // The event is only observed, so the list still receives its focus in the usual way.
    return QDialog::eventFilter(watched, e);
}

}  // namespace velmaro
