/*
 * Gives a test its own temporary copy of the delivered settings files and brings an AppContext up
 * on it. The constructor points the context at the copied settings file before it selects the
 * language and loads the messages, so both work from the copy. The two editing methods ask that
 * context which file and code page belong to a section, then change the file on disk.
 */
#include "support/TestContext.h"

#include "core/PrivateProfile.h"
#include "platform/AnsiText.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace velmaro::test {

QString deliveredDataFolder() { return QStringLiteral(VELMARO_SOURCE_DIR "/data"); }

TestProgramFolder::TestProgramFolder()
{
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary program folder");
    const QDir data(deliveredDataFolder());
    for (const QString& name : data.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files))
        QFile::copy(data.filePath(name), dir_.filePath(name));
}

// The header declares dialogs and folder before ctx, so both are built when ctx takes them and are
// destroyed after it.
TestContext::TestContext(int languageIndex)
    : ctx(Paths(folder.path(), folder.path()), dialogs)
{
    ctx.ini.setIniFileName(folder.iniPath());
    ctx.ImpostaLingua(languageIndex);
    ctx.CaricaMessaggi();
    dialogs.clear();
}

void TestContext::setSetting(const QString& section, const QString& key, const QString& value)
{
    PrivateProfile::PutString(ctx.ini.fileForSection(section), section, key, value,
                              ApplicationINI::codePageForSection(section));
}

// Lines are decoded just for comparing, and the kept ones are written back as their original
// bytes. A key repeated in the section loses every occurrence; a file that cannot be opened is
// left as it is.
void TestContext::removeSetting(const QString& section, const QString& key)
{
    const QString path = ctx.ini.fileForSection(section);
    const CodePage cp = ApplicationINI::codePageForSection(section);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    bool in = false;
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = fromAnsi(lines[i], cp).trimmed();
        // For "[Generale]" the bracket is at index 9, so mid(1, 8) yields "Generale".
        if (t.startsWith('[')) in = t.mid(1, t.indexOf(']') - 1).compare(section, Qt::CaseInsensitive) == 0;
        else if (in && t.section('=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) continue;
        out += lines[i];
        if (i + 1 < lines.size()) out += '\n';
    }
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(out);
}

}  // namespace velmaro::test
