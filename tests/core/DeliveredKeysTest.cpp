// Every settings and language key the code reads is delivered: present and not empty in
// data/VELMARO.INI and in every delivered language file.
//
// The keys are found by scanning the sources under src/ for:
//   ctx.caption("frmX", "cmdY")    -> "frmXcmdY"   ctx.caption("frmX") -> "frmXCaption"
//   ctx.languageText("ReqUp")      -> "ReqUp"
//   IniRead(...SezioneLingua, "K") -> "K"
//   IniRead("Section", "Key")      -> [Section] "Key" of VELMARO.INI (language sections: the language files)
//   readSettingInt16/Byte/Single(ini, "Section", "Key") -> the same
// A call whose arguments are not string literals cannot be checked by reading it: the line
// of the call or the line above must carry a comment listing the keys it reads,
//   // language-keys: frmDiagFlagschkAbilDiag_{0..3} frmDiagFlagsCaption
//   // settings-keys: Generale/SOGLIACOMP{1..5}
// (braces expand: {a,b} alternatives, {1..5} ranges; a token in parentheses is a note).
// The message table's keys and the splash's language names are checked from their own lists.
#include <gtest/gtest.h>

#include "core/ApplicationINI.h"
#include "core/MessageTable.h"
#include "core/PrivateProfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>
#include <set>

using namespace velmaro;

namespace {

const QString kSource = QStringLiteral(VELMARO_SOURCE_DIR);
const QString kData = kSource + "/data";

// Settings keys that are not delivered, each for its reason.
const std::set<QString> kNotDelivered{
    "Database/DBPathName",  // start-up writes it on the first run, after reading it empty
    "DataBase/DBSourceName",  // start-up writes it with DBPathName: the archive's file
    "DataBase/DBName",        // the same
    "File/Messaggi",        // read only by ApplicationINI::Messaggio, which nothing calls
};

struct Use {
    QString key;    // language key, or "Section/Key" for a settings key
    QString where;  // file:line
};

struct Scan {
    std::vector<Use> languageKeys;
    std::vector<Use> settingsKeys;
    QStringList unchecked;  // calls that can't be read and carry no key list
};

// Expands "{a,b}" alternatives and "{1..5}" ranges, left to right.
QStringList expand(const QString& token)
{
    const qsizetype open = token.indexOf('{');
    const qsizetype close = token.indexOf('}', open);
    if (open < 0 || close < 0) return {token};
    const QString head = token.left(open), body = token.mid(open + 1, close - open - 1);
    QStringList options;
    static const QRegularExpression range(QStringLiteral("^(-?\\d+)\\.\\.(-?\\d+)$"));
    if (auto m = range.match(body); m.hasMatch()) {
        for (int i = m.captured(1).toInt(); i <= m.captured(2).toInt(); ++i) options << QString::number(i);
    } else {
        options = body.split(',');
    }
    QStringList out;
    for (const QString& rest : expand(token.mid(close + 1)))
        for (const QString& o : options) out << head + o + rest;
    return out;
}

QStringList listedKeys(const QString& comment, const QString& marker)
{
    // Only a comment that begins with the marker lists keys (prose may mention it).
    const qsizetype at = comment.indexOf(marker);
    if (at < 0 || !comment.left(at).trimmed().isEmpty()) return {};
    QStringList keys;
    QString rest = comment.mid(at + marker.size());
    rest.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
    for (const QString& token : rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        keys << expand(token);
    return keys;
}

// The source with comments blanked out (line breaks kept) and the comments of each line.
struct Split {
    QString code;
    std::map<int, QString> comments;  // line (1-based) -> comment text on it
};

Split splitComments(const QString& src)
{
    Split out;
    out.code.reserve(src.size());
    int line = 1;
    enum { Code, Str, Chr, Line, Block } state = Code;
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        const QChar n = i + 1 < src.size() ? src[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == '/' && n == '/') { state = Line; out.code += "  "; ++i; continue; }
            if (c == '/' && n == '*') { state = Block; out.code += "  "; ++i; continue; }
            if (c == '"') state = Str;
            else if (c == '\'') state = Chr;
            break;
        case Str:
        case Chr:
            if (c == '\\') { out.code += c; out.code += n; ++i; continue; }
            if ((state == Str && c == '"') || (state == Chr && c == '\'')) state = Code;
            break;
        case Line:
            if (c == '\n') state = Code;
            else { out.comments[line] += c; out.code += ' '; continue; }
            break;
        case Block:
            if (c == '*' && n == '/') { state = Code; out.code += "  "; ++i; continue; }
            if (c != '\n') { out.comments[line] += c; out.code += ' '; continue; }
            break;
        }
        if (c == '\n') ++line;
        out.code += c;
    }
    return out;
}

int lineOf(const QString& text, qsizetype pos) { return static_cast<int>(text.left(pos).count('\n')) + 1; }

// The arguments of the call whose "(" is at open, split at top-level commas and trimmed.
QStringList callArguments(const QString& code, qsizetype open)
{
    QStringList args;
    QString cur;
    int depth = 0;
    bool inString = false;
    for (qsizetype i = open + 1; i < code.size(); ++i) {
        const QChar c = code[i];
        if (inString) {
            cur += c;
            if (c == '\\' && i + 1 < code.size()) cur += code[++i];
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '(' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) {
                if (!cur.trimmed().isEmpty() || !args.isEmpty()) args << cur.trimmed();
                return args;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            args << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    return args;
}

// The text of a plain string literal argument, or a null QString.
QString literal(const QString& arg)
{
    static const QRegularExpression re(QStringLiteral("^\"([^\"\\\\]*)\"$"));
    const auto m = re.match(arg);
    return m.hasMatch() ? m.captured(1) : QString();
}

Scan scanSources()
{
    Scan scan;
    static const QRegularExpression wrapped(
        QStringLiteral("(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)\\s*\\(\\s*(\"[^\"]*\")\\s*\\)"));
    // Every call that reads a language or settings text.
    static const QRegularExpression anyCall(
        QStringLiteral("\\b(caption|languageText|IniRead|readSettingInt16|readSettingByte|readSettingSingle)\\s*\\("));
    static const QRegularExpression declaration(QStringLiteral("^(const\\b|QString\\b|QStringView\\b|int\\b)"));

    QDirIterator it(kSource + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString rel = QDir(kSource).relativeFilePath(path);
        const Split split = splitComments(QString::fromUtf8(f.readAll()));
        QString code = split.code;
        code.replace(wrapped, QStringLiteral("\\1"));

        for (const auto& [line, comment] : split.comments) {
            for (const QString& k : listedKeys(comment, "language-keys:"))
                scan.languageKeys.push_back({k, rel + ':' + QString::number(line)});
            for (const QString& k : listedKeys(comment, "settings-keys:"))
                scan.settingsKeys.push_back({k, rel + ':' + QString::number(line)});
        }
        auto commentNear = [&](int line) {
            for (int l : {line, line - 1}) {
                auto c = split.comments.find(l);
                if (c == split.comments.end()) continue;
                const QString t = c->second.trimmed();
                if (t.startsWith("language-keys:") || t.startsWith("settings-keys:")) return true;
            }
            return false;
        };

        for (auto m = anyCall.globalMatch(code); m.hasNext();) {
            const auto call = m.next();
            const QString fn = call.captured(1);
            const int line = lineOf(code, call.capturedStart());
            const QString where = rel + ':' + QString::number(line);
            QStringList args = callArguments(code, call.capturedEnd() - 1);
            if (!args.isEmpty() && declaration.match(args.front()).hasMatch()) continue;  // declared or defined here
            bool checked = false;
            if (fn == "caption" && !args.isEmpty() && args.size() <= 2) {
                const QString window = literal(args[0]);
                const QString control = args.size() == 2 ? literal(args[1]) : QStringLiteral("Caption");
                if (!window.isNull() && !control.isNull()) {
                    scan.languageKeys.push_back({window + control, where});
                    checked = true;
                }
            } else if (fn == "languageText" && args.size() == 1) {
                if (const QString k = literal(args[0]); !k.isNull()) {
                    scan.languageKeys.push_back({k, where});
                    checked = true;
                }
            } else if (fn != "caption" && fn != "languageText") {
                if (fn.startsWith("readSetting") && !args.isEmpty()) args.removeFirst();  // the settings object
                if (args.size() != 2) continue;
                const QString section = literal(args[0]), key = literal(args[1]);
                const bool language = args[0].contains("SezioneLingua") ||
                                      ApplicationINI::languageSections().contains(section);
                // A read whose section is a variable other than the current language is the
                // plumbing of the settings object or of the message table, checked elsewhere.
                if (!language && section.isNull()) continue;
                if (!key.isNull()) {
                    if (language) scan.languageKeys.push_back({key, where});
                    else scan.settingsKeys.push_back({section + '/' + key, where});
                    checked = true;
                }
            }
            if (!checked && !commentNear(line))
                scan.unchecked << where + ": " + fn + "(" + args.join(", ") + ")";
        }
    }
    return scan;
}

QStringList languageFiles()
{
    QStringList files;
    for (const QString& section : ApplicationINI::languageSections()) {
        const QString path = ApplicationINI::languageFilePath(kData + "/VELMARO.INI", section);
        if (QFile::exists(path)) files << path;
    }
    return files;
}

QString sectionOfFile(const QString& path)
{
    for (const QString& s : ApplicationINI::languageSections())
        if (ApplicationINI::languageFilePath(kData + "/VELMARO.INI", s) == path) return s;
    return {};
}

bool delivered(const QString& path, const QString& section, const QString& key)
{
    return !PrivateProfile::GetString(path, section, key).isEmpty();
}

}  // namespace

TEST(DeliveredKeys, EveryCallThatReadsATextCanBeChecked)
{
    const Scan scan = scanSources();
    EXPECT_TRUE(scan.unchecked.isEmpty())
        << "calls whose keys cannot be read from the source; list their keys in a comment "
           "\"language-keys: ...\" or \"settings-keys: Section/Key ...\" on the line or the line above:\n"
        << scan.unchecked.join('\n').toStdString();
}

TEST(DeliveredKeys, EveryLanguageKeyTheCodeReadsIsInEveryLanguageFile)
{
    const QStringList files = languageFiles();
    ASSERT_GE(files.size(), 2);
    const Scan scan = scanSources();
    std::vector<Use> keys = scan.languageKeys;
    for (const QString& k : MessageTable::keys()) keys.push_back({k, "the message table"});
    const int maxLingue = PrivateProfile::GetString(kData + "/VELMARO.INI", "Lingua", "MaxLingue").toInt();
    for (int i = 1; i <= maxLingue; ++i) keys.push_back({QStringLiteral("frmSplash%1").arg(i), "the splash's language list"});

    for (const QString& file : files) {
        const QString section = sectionOfFile(file);
        for (const Use& u : keys)
            EXPECT_TRUE(delivered(file, section, u.key))
                << u.key.toStdString() << " (read at " << u.where.toStdString() << ") is missing or empty in "
                << QFileInfo(file).fileName().toStdString();
    }
}

TEST(DeliveredKeys, EverySettingTheCodeReadsIsInTheSettingsFile)
{
    const QString ini = kData + "/VELMARO.INI";
    for (const Use& u : scanSources().settingsKeys) {
        if (kNotDelivered.count(u.key)) continue;
        const QString section = u.key.section('/', 0, 0), key = u.key.section('/', 1);
        EXPECT_TRUE(delivered(ini, section, key))
            << "[" << section.toStdString() << "] " << key.toStdString() << " (read at " << u.where.toStdString()
            << ") is missing or empty in data/VELMARO.INI";
    }
}

TEST(DeliveredKeys, LanguageFilesHoldTheSameKeysInTheirOwnSectionOnly)
{
    const QStringList files = languageFiles();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(PrivateProfile::GetString(kData + "/VELMARO.INI", "Lingua", "MaxLingue").toInt(), files.size())
        << "[Lingua] MaxLingue must count the delivered languages";
    const QString first = files.front();
    const QStringList reference = PrivateProfile::Keys(first, sectionOfFile(first));
    for (const QString& file : files) {
        const QString section = sectionOfFile(file);
        EXPECT_EQ(PrivateProfile::Sections(file), QStringList{section}) << file.toStdString();
        const QStringList keys = PrivateProfile::Keys(file, section);
        for (const QString& k : reference)
            EXPECT_TRUE(delivered(file, section, k)) << k.toStdString() << " missing or empty in "
                                                     << QFileInfo(file).fileName().toStdString();
        for (const QString& k : keys)
            EXPECT_TRUE(reference.contains(k, Qt::CaseInsensitive))
                << k.toStdString() << " is in " << QFileInfo(file).fileName().toStdString() << " only";
    }
}

TEST(DeliveredKeys, NoKeyTwiceInASection)
{
    // The program reads a key's first line only: a second line of the same key (letter case
    // aside) is text nobody sees, often the one meant, and a sign of a bad merge.
    QStringList files = languageFiles();
    files << kData + "/VELMARO.INI";
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QList<QByteArray> lines = f.readAll().split('\n');
        QString section;
        std::map<QString, int> firstLine;  // "section/key" in lower case -> line number
        for (int n = 1; n <= lines.size(); ++n) {
            const QString line = QString::fromLatin1(lines[n - 1]).trimmed();
            if (line.startsWith('[')) {
                section = line.mid(1, line.indexOf(']') - 1).trimmed().toLower();
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (line.startsWith(';') || eq <= 0) continue;
            const QString key = line.left(eq).trimmed();
            const auto [at, added] = firstLine.emplace(section + '/' + key.toLower(), n);
            EXPECT_TRUE(added) << QFileInfo(path).fileName().toStdString() << ": " << key.toStdString()
                               << " on line " << n << " again (first on line " << at->second << ")";
        }
    }
}

TEST(DeliveredKeys, DeliveredTextFilesAreAnsiNotUtf8)
{
    // A file with bytes above 127 that decodes cleanly as UTF-8 was saved by a UTF-8 editor.
    QStringList files = languageFiles();
    files << kData + "/VELMARO.INI";
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        const bool high = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
        if (!high) continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(bytes));
        EXPECT_TRUE(utf8.hasError()) << QFileInfo(path).fileName().toStdString() << " is UTF-8; the program reads it as Windows-"
                                     << static_cast<int>(ApplicationINI::codePageForSection(sectionOfFile(path)));
    }
}

TEST(DeliveredKeys, EachLanguageFileDecodesInItsCodePageAndEncodesBackToItsBytes)
{
    for (const QString& path : languageFiles()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        const CodePage codePage = ApplicationINI::codePageForSection(sectionOfFile(path));
        const QString text = fromAnsi(bytes, codePage);
        EXPECT_EQ(toAnsi(text, codePage), bytes) << QFileInfo(path).fileName().toStdString();
        // A byte the code page leaves undefined reads as a C1 control: no editor of that
        // code page writes one.
        const auto undefined = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
        EXPECT_EQ(undefined, text.end()) << QFileInfo(path).fileName().toStdString() << ": byte 0x" << std::hex
                                         << (undefined == text.end() ? 0 : undefined->unicode()) << " at offset " << std::dec
                                         << (undefined - text.begin()) << " is not a letter of Windows-"
                                         << static_cast<int>(codePage);
    }
}

TEST(DeliveredKeys, TheScannerFindsKeysInItsForms)
{
    EXPECT_EQ(expand("a{1..3}b"), (QStringList{"a1b", "a2b", "a3b"}));
    EXPECT_EQ(expand("{,CIL8}X{Ton,Toff}"), (QStringList{"XTon", "CIL8XTon", "XToff", "CIL8XToff"}));
    EXPECT_EQ(listedKeys(" language-keys: k1 (a note) k{2,3}", "language-keys:"), (QStringList{"k1", "k2", "k3"}));
    const Split s = splitComments("a(\"//x\"); // c1\n/* c2 */ b(\"y\");\n");
    EXPECT_TRUE(s.code.contains("\"//x\""));
    EXPECT_FALSE(s.code.contains("c1"));
    EXPECT_EQ(s.comments.at(1).trimmed(), "c1");
    EXPECT_EQ(s.comments.at(2).trimmed(), "c2");
}
