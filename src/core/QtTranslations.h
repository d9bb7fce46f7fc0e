#pragma once
// Qt's own texts in the program's language: the standard buttons of the message boxes
// ("Sì", "No", "Annulla"), the file and input dialogs. They come from Qt's translation
// catalogues (Debian's Qt 6 translations) for the language section chosen at start-up;
// a language without a catalogue, or whose catalogue is missing, keeps Qt's English.

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

namespace velmaro {

// The Qt locale names whose catalogue serves a language section ("Italiano" -> "it"),
// in the order they are tried; none for a section the program does not know.
QStringList qtLocalesOfLanguage(const QString& sezioneLingua);

class QtTranslations {
public:
    // folder: where the catalogues lie; empty for Qt's own translations folder.
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Puts the catalogue of that language in force in place of the one before; returns
    // the file loaded, or the empty text when Qt's English stays.
    QString install(const QString& sezioneLingua);

private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace velmaro
