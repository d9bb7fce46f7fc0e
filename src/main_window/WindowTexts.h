#pragma once
// The texts and settings the main-window windows read: captions from the current
// language section, keys of the main settings file, and message-table texts by
// their language key ("iniMESS_OKCOMSER").

#include <QString>

namespace velmaro {

struct AppContext;

class WindowTexts {
public:
    explicit WindowTexts(AppContext& ctx) : ctx_(ctx) {}

    // A caption of the current language; a missing key shows the missing-key box and gives "".
    QString caption(const QString& key) const;

    // A key of the main settings file; a missing key shows the missing-key box and gives "".
    QString setting(const QString& section, const QString& key) const;
    void writeSetting(const QString& section, const QString& key, const QString& value) const;

    // The message-table text of a language key such as "iniMESS_UNABLETOOPEN".
    QString message(const QString& iniKey) const;

private:
    AppContext& ctx_;
};

}  // namespace velmaro
