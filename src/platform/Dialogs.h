#pragma once
// Message boxes, questions, file/font/print dialogs and launching programs and
// documents: every window reaches the user through this one interface, so tests
// can answer in its place and read back what was shown.

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

class QTextDocument;
class QWidget;

namespace velmaro {

// Button sets, icons and answers with the values the program has always used.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline int msgButtons(int style) { return style & 0x0F; }

// A file filter in the program's "description|pattern|description|pattern" form as the
// file dialogs take it: "RTF (*.rtf)|*.rtf|All (*.*)|*.*" -> "RTF (*.rtf);;All (*.*)".
QString fileDialogFilter(const QString& pipedFilter);
inline int msgIcon(int style) { return style & 0x70; }

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box; an empty title means the application's title.
    // Returns one of MsgBoxResult.
    virtual int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {}) = 0;

    // A modal text prompt; nullopt when cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                            const QString& initial = {}) = 0;

    // File dialogs; an empty result means the user cancelled.
    virtual QString GetOpenFileName(const QString& title, const QString& folder,
                                    const QString& filter) = 0;
    virtual QString GetSaveFileName(const QString& title, const QString& folder,
                                    const QString& filter) = 0;

    virtual std::optional<QFont> ChooseFont(const QFont& initial) = 0;

    // Prints a document after the print dialog; false when cancelled or failed.
    virtual bool Print(QTextDocument& document) = 0;

    // Starts another program; false when it could not be started.
    virtual bool Launch(const QString& program, const QStringList& arguments = {}) = 0;

    // Opens a document (a PDF manual, a text file) with the desktop's viewer.
    virtual bool OpenDocument(const QString& path) = 0;
};

// The real dialogs, on Qt Widgets.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QString applicationTitle) : title_(std::move(applicationTitle)) {}

    void setApplicationTitle(const QString& title) { title_ = title; }
    const QString& applicationTitle() const { return title_; }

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
    QString title_;
};

}  // namespace velmaro
