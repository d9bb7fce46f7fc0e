#include "core/AppContext.h"

namespace velmaro {

AppContext::AppContext(Paths p, Dialogs& d)
    : paths(std::move(p)), dialogs(d), ini(d, paths.programFolder())
{
    ini.setNotFoundText([this] { return messages.MESS_ERR_OPENINI; });
    ini.setWriteFailedText([this] { return messages.MESS_ERR_SCRITTURA; }, [this] { return messages.INT_ERR_SCRITTURA; });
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
    ini.IniWrite(QStringLiteral("Lingua"), QStringLiteral("Indice"), QString::number(index));
    const QStringList& names = ApplicationINI::languageSections();
    if (index >= 0 && index < names.size())
        state.SezioneLingua = names[index];
    else if (state.SezioneLingua.isEmpty())
        state.SezioneLingua = names.front();  // never leave the program without a language
}

void AppContext::CaricaMessaggi() { messages.load(ini, state.SezioneLingua); }

int AppContext::showMessage(const QString& messageName, int style, const QString& titleName) const
{
    return dialogs.MsgBox(message(messageName), style,
                          titleName.isEmpty() ? QString() : message(titleName));
}

}  // namespace velmaro
