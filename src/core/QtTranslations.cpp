#include "core/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmaro {

QStringList qtLocalesOfLanguage(const QString& sezioneLingua)
{
    // The sections of the language table. Debian's catalogues have Portuguese only in
    // the Brazilian form; its standard buttons read the same in Portugal.
    static const struct {
        const char* section;
        QStringList locales;
    } table[] = {
        {"Italiano", {QStringLiteral("it")}},    {"Inglese", {QStringLiteral("en")}},
        {"Francese", {QStringLiteral("fr")}},    {"Spagnolo", {QStringLiteral("es")}},
        {"Polacco", {QStringLiteral("pl")}},     {"Portoghese", {QStringLiteral("pt_PT"), QStringLiteral("pt_BR")}},
        {"Ungherese", {QStringLiteral("hu")}},   {"Tedesco", {QStringLiteral("de")}},
    };
    for (const auto& row : table)
        if (sezioneLingua == QLatin1String(row.section)) return row.locales;
    return {};
}

QtTranslations::QtTranslations(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty()) folder_ = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QtTranslations::~QtTranslations()
{
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::install(const QString& sezioneLingua)
{
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    for (const QString& locale : qtLocalesOfLanguage(sezioneLingua)) {
        auto t = std::make_unique<QTranslator>();
        // Exactly this catalogue: "qtbase_pt_PT" must not fall back to another file.
        const QString file = folder_ + QLatin1String("/qtbase_") + locale + QLatin1String(".qm");
        if (!t->load(file)) continue;
        QCoreApplication::installTranslator(t.get());
        translator_ = std::move(t);
        return file;
    }
    return {};
}

}  // namespace velmaro
