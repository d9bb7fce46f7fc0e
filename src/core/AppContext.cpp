#include "core/AppContext.h"

#include "core/PrivateProfile.h"

namespace velmaro {

AppContext::AppContext(Paths p, Dialogs& d)
    : paths(std::move(p)), dialogs(d), ini(d, paths.programFolder())
{
    ini.setNotFoundText([this] { return messages.MESS_ERR_OPENINI; });
    // language-keys: iniMESS_ERR_SCRITTURA iniINT_ERR_SCRITTURA
    ini.setWriteFailedText([this] { return messageEvenBeforeLoading(QStringLiteral("MESS_ERR_SCRITTURA")); },
                           [this] { return messageEvenBeforeLoading(QStringLiteral("INT_ERR_SCRITTURA")); });
}

QString AppContext::messageEvenBeforeLoading(const QString& name) const
{
    if (QString text = message(name); !text.isEmpty()) return text;
    if (state.SezioneLingua.isEmpty()) return {};
    const QString& section = state.SezioneLingua;
    return PrivateProfile::GetString(ini.fileForSection(section), section, QStringLiteral("ini") + name, {},
                                     ApplicationINI::kReadBuffer, ApplicationINI::codePageForSection(section));
}

QString AppContext::caption(const QString& window, const QString& control) const
{
    // language-keys: (the keys of the callers, found where they call it)
    return ini.IniRead(state.SezioneLingua, window + control);
}

QString AppContext::languageText(const QString& key) const
{
    // language-keys: (the keys of the callers, found where they call it)
    return ini.IniRead(state.SezioneLingua, key);
}

void AppContext::ImpostaLingua(int index)
{
    // The language first, so that a write that fails is told in it.
    const QStringList& names = ApplicationINI::languageSections();
    if (index >= 0 && index < names.size())
        state.SezioneLingua = names[index];
    else if (state.SezioneLingua.isEmpty())
        state.SezioneLingua = names.front();  // never leave the program without a language
    ini.IniWrite(QStringLiteral("Lingua"), QStringLiteral("Indice"), QString::number(index));
}

void AppContext::CaricaMessaggi() { messages.load(ini, state.SezioneLingua); }

int AppContext::showMessage(const QString& messageName, int style, const QString& titleName) const
{
    return dialogs.MsgBox(message(messageName), style,
                          titleName.isEmpty() ? QString() : message(titleName));
}

}  // namespace velmaro
