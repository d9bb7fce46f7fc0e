#pragma once
// Dialogs that answer from a script and record what the program showed.

#include "platform/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace velmaro::test {

struct ShownMessage {
    QString text;
    QString title;  // as passed: empty means the application's title
    int style = 0;
};

class FakeDialogs : public Dialogs {
public:
    // Answers for the next message boxes, in order; when none is queued a box gets
    // its first button's answer (OK, Yes, Abort or Retry).
    void queueAnswer(int vbResult) { answers_.push_back(vbResult); }
    void queueInput(std::optional<QString> text) { inputs_.push_back(std::move(text)); }
    void queueOpenFile(const QString& path) { openFiles_.push_back(path); }
    void queueSaveFile(const QString& path) { saveFiles_.push_back(path); }
    void queueFont(std::optional<QFont> f) { fonts_.push_back(std::move(f)); }
    // What the next program launches and document openings report.
    void setLaunchResult(bool ok) { launchOk_ = ok; }
    void setPrintResult(bool ok) { printOk_ = ok; }

    std::vector<ShownMessage> messages;
    // Called while a message box is open (after it is recorded, before it is answered):
    // what the program does in the middle of a box, and the state it shows it in.
    std::function<void(const ShownMessage&)> whileShown;
    struct Launched { QString program; QStringList arguments; };
    std::vector<Launched> launched;
    QStringList openedDocuments;
    QStringList printDialogs;  // plain text of every document offered to print, printed or not
    QStringList printed;       // plain text of the documents printed
    struct FileAsk { QString title, folder, filter; };
    std::vector<FileAsk> fileDialogs;
    std::vector<QFont> fontDialogs;  // the font each font dialog opened with

    // The texts of every message shown so far.
    QStringList texts() const;
    // The last message shown; an empty one, and a failed test, when none was.
    const ShownMessage& last() const;
    void clear();

    int MsgBox(const QString& prompt, int style, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& initial) override;
    QString GetOpenFileName(const QString& title, const QString& folder,
                            const QString& filter) override;
    QString GetSaveFileName(const QString& title, const QString& folder,
                            const QString& filter) override;
    std::optional<QFont> ChooseFont(const QFont& initial) override;
    bool Print(QTextDocument& document) override;
    bool Launch(const QString& program, const QStringList& arguments) override;
    bool OpenDocument(const QString& path) override;

private:
    std::deque<int> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> openFiles_, saveFiles_;
    std::deque<std::optional<QFont>> fonts_;
    bool launchOk_ = true;
    bool printOk_ = true;
};

}  // namespace velmaro::test
