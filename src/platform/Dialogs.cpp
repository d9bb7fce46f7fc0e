/*
 * Puts the program's questions and its file, font and print choices before the user with Qt's own
 * dialogs, and hands programs and documents to the system. A call that blocks on an answer holds a
 * ModalScope while its dialog runs, so it counts as a wait and an hourglass gives way to the
 * arrow. MsgBox decodes one style number into icon, buttons and default, then maps the Qt button
 * pressed back to a vb result.
 */
#include "platform/Dialogs.h"

#include "platform/EventWait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <QUrl>

namespace velmaro {

namespace {
// A box or a dialog is a wait of its own; shown while the program talks to the ECU (or
// under any hourglass) it shows the ordinary pointer, to be answered.
class ModalScope {
public:
    ModalScope() : arrow_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (arrow_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ModalScope()
    {
        // Pops only the arrow pushed above: without the flag, a box shown under no override could
        // pop a cursor set by someone else meanwhile.
        if (arrow_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would pop the cursor and end the wait a second time.
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    // Ends after the destructor's body, so the cursor is back before closes held during the dialog
    // are queued to be carried out.
    EventWaitScope wait_;
    bool arrow_;
};
}  // namespace

// Walks the parts in pairs; a last description without a pattern is dropped. "Text|*.txt;*.log"
// gives "Text (*.txt *.log)".
QString fileDialogFilter(const QString& pipedFilter)
{
    const QStringList parts = pipedFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        // Qt separates the patterns inside the parentheses with spaces and keeps ";;" for between
        // filters.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (parts[i].contains(pattern) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + ')');
    }
    return filters.join(QStringLiteral(";;"));
}

int QtDialogs::MsgBox(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? title_ : title);
    box.setText(prompt);
    // The icon is a whole field, not single bits: vbExclamation (48) is vbCritical (16) plus
    // vbQuestion (32), so testing bits would confuse them.
    switch (msgIcon(style)) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton qt; int vb; };
    std::vector<B> buttons;
    switch (msgButtons(style)) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    // A zero-based index into buttons: vbYesNo + vbDefaultButton2 is 260, whose low four bits give
    // 4 (Yes, No) and whose 256 gives index 1, No. An index past the set leaves the default to Qt.
    size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    const ModalScope modal;
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : buttons)
        if (b.qt == answer) return b.vb;
    // Closed with the window's close box: the cancel-like answer, else the only one.
    for (const auto& b : buttons)
        if (b.vb == vbCancel || b.vb == vbNo) return b.vb;
    // Reached without Cancel or No in the set: vbOK, or vbAbort for Abort/Retry/Ignore.
    return buttons.front().vb;
}

std::optional<QString> QtDialogs::InputBox(const QString& prompt, const QString& title,
                                           const QString& initial)
{
    const ModalScope modal;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               title.isEmpty() ? title_ : title, prompt,
                                               QLineEdit::Normal, initial, &ok);
    // Tells a cancel from an empty text that was confirmed, which is returned as text.
    if (!ok) return std::nullopt;
    return text;
}

QString QtDialogs::GetOpenFileName(const QString& title, const QString& folder, const QString& filter)
{
    const ModalScope modal;
    // The filter goes on unconverted, so it must already have Qt's form, as fileDialogFilter
    // returns it.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtDialogs::GetSaveFileName(const QString& title, const QString& folder, const QString& filter)
{
    const ModalScope modal;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

std::optional<QFont> QtDialogs::ChooseFont(const QFont& initial)
{
    const ModalScope modal;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    // On cancel getFont returns the initial font, so only ok shows whether one was chosen.
    if (!ok) return std::nullopt;
    return font;
}

bool QtDialogs::Print(QTextDocument& document)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    const ModalScope modal;
    // The dialog stores the chosen printer and options in printer, so it has to run before the
    // document is printed.
    if (dialog.exec() != QDialog::Accepted) return false;
    document.print(&printer);
    return true;
}

bool QtDialogs::Launch(const QString& program, const QStringList& arguments)
{
    // Returns once the program has started, without waiting for it to end.
    return QProcess::startDetached(program, arguments);
}

bool QtDialogs::OpenDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace velmaro
