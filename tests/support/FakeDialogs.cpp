/*
 * Stands in for the user in tests: each dialog call is first recorded in a public list, then
 * answered at once from a queue or a preset result. A test queues its answers, runs the program
 * code and reads the lists. Queues are used up from the front, and an empty one falls back to a
 * fixed answer, so no call ever waits.
 */
#include "support/FakeDialogs.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace velmaro::test {

QStringList FakeDialogs::texts() const
{
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

const ShownMessage& FakeDialogs::last() const
{
    // Static, so the returned reference stays valid after the call.
    static const ShownMessage none;
    if (messages.empty()) {
        ADD_FAILURE() << "no message was shown";
        return none;
    }
    return messages.back();
}

void FakeDialogs::clear()
{
    // Only the records go. Queued answers, preset results and whileShown stay in force.
    messages.clear();
    launched.clear();
    openedDocuments.clear();
    printDialogs.clear();
    printed.clear();
    fileDialogs.clear();
    fontDialogs.clear();
}

int FakeDialogs::MsgBox(const QString& prompt, int style, const QString& title)
{
    messages.push_back({prompt, title, style});
    if (whileShown) {
        // A copy, because the handler may cause another box, and that push_back can move the
        // vector's elements. Such an inner box also takes its queued answer before this one does.
        const ShownMessage shown = messages.back();
        whileShown(shown);
    }
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    switch (msgButtons(style)) {
    case vbYesNo:
    case vbYesNoCancel: return vbYes;
    case vbAbortRetryIgnore: return vbAbort;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

std::optional<QString> FakeDialogs::InputBox(const QString& prompt, const QString& title,
                                             const QString& initial)
{
    messages.push_back({prompt, title, -1});
    // With nothing queued the user accepts the initial text, whereas a queued nullopt is passed on
    // as it is.
    if (inputs_.empty()) return initial;
    std::optional<QString> v;
    v.swap(inputs_.front());
    inputs_.pop_front();
    return v;
}

QString FakeDialogs::GetOpenFileName(const QString& title, const QString& folder, const QString& filter)
{
    fileDialogs.push_back({title, folder, filter});
    if (openFiles_.empty()) return {};
    QString p = openFiles_.front();
    openFiles_.pop_front();
    return p;
}

QString FakeDialogs::GetSaveFileName(const QString& title, const QString& folder, const QString& filter)
{
    fileDialogs.push_back({title, folder, filter});
    if (saveFiles_.empty()) return {};
    QString p = saveFiles_.front();
    saveFiles_.pop_front();
    return p;
}

std::optional<QFont> FakeDialogs::ChooseFont(const QFont& initial)
{
    fontDialogs.push_back(initial);
    if (fonts_.empty()) return std::nullopt;
    auto f = fonts_.front();
    fonts_.pop_front();
    return f;
}

bool FakeDialogs::Print(QTextDocument& document)
{
    printDialogs << document.toPlainText();
    if (printOk_) printed << document.toPlainText();
    return printOk_;
}

bool FakeDialogs::Launch(const QString& program, const QStringList& arguments)
{
    launched.push_back({program, arguments});
    return launchOk_;
}

bool FakeDialogs::OpenDocument(const QString& path)
{
    openedDocuments << path;
    return launchOk_;
}

}  // namespace velmaro::test
