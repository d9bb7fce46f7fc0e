// Qt's own texts in the chosen language: the standard buttons of a message box as the
// program's boxes show them, for each language section, and Qt's English where no
// catalogue serves the language.
#include <gtest/gtest.h>

#include "core/QtTranslations.h"
#include "support/QStringPrinter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace velmaro;

namespace {

struct Buttons {
    QString yes, no, cancel, open;
    bool operator==(const Buttons&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Buttons& b)
{
    return os << b.yes.toStdString() << " | " << b.no.toStdString() << " | " << b.cancel.toStdString() << " | "
              << b.open.toStdString();
}

Buttons standardButtons()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Open);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Open)->text()};
}

const Buttons kEnglish{"&Yes", "&No", "Cancel", "Open"};

}  // namespace

TEST(QtTranslations, StandardButtonsSpeakTheChosenLanguage)
{
    struct Case {
        const char* section;
        Buttons buttons;
    };
    const Case cases[] = {
        {"Italiano", {QString::fromUtf8("&Sì"), "&No", "Annulla", "Apri"}},
        {"Inglese", kEnglish},
        {"Francese", {"&Oui", "&Non", "Annuler", "Ouvrir"}},
        {"Spagnolo", {QString::fromUtf8("&Sí"), "&No", "Cancelar", "Abrir"}},
        {"Polacco", {"&Tak", "&Nie", "Anuluj", QString::fromUtf8("Otwórz")}},
        {"Portoghese", {"&Sim", QString::fromUtf8("&Não"), "Cancelar", "Abrir"}},
        {"Ungherese", {"&Igen", "&Nem", QString::fromUtf8("Mégse"), "Megnyitás"}},
        {"Tedesco", {"&Ja", "&Nein", "Abbrechen", QString::fromUtf8("Öffnen")}},
        {"Klingon", kEnglish},  // no catalogue for a section the program does not know
        {"", kEnglish},         // no language chosen
    };
    QtTranslations qt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const QString file = qt.install(QString::fromLatin1(c.section));
        EXPECT_EQ(standardButtons(), c.buttons);
        EXPECT_EQ(file.isEmpty(), qtLocalesOfLanguage(QString::fromLatin1(c.section)).isEmpty());
    }
}

TEST(QtTranslations, AMissingCatalogueKeepsQtsEnglish)
{
    QTemporaryDir empty;
    {
        QtTranslations qt(empty.path());
        EXPECT_EQ(qt.install("Italiano"), QString());
        EXPECT_EQ(standardButtons(), kEnglish);
    }
    // A catalogue in force goes with its owner.
    {
        QtTranslations qt;
        EXPECT_FALSE(qt.install("Tedesco").isEmpty());
        EXPECT_EQ(standardButtons().yes, "&Ja");
    }
    EXPECT_EQ(standardButtons(), kEnglish);
}
