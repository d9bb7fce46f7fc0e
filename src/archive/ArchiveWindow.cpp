/*
 * Gives the archive's dialogs their common look, size and error box. The font from setUp and the
 * finished contents must be in place before placeFixed runs, because it measures the window and
 * then fixes the size.
 */
#include "archive/ArchiveWindow.h"

#include "archive/ArchiveError.h"
#include "core/AppContext.h"
#include "core/GeneralFunction.h"
#include "core/Twips.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

namespace velmaro::archive_window {

void setUp(QDialog& window, QGroupBox& frame)
{
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setModal(false);
    window.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    window.setFont(font);
    frame.setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
}

void placeFixed(QDialog& window, int widthTwips, int heightTwips)
{
    window.adjustSize();
    const QSize hint = window.sizeHint();
    // The design size is a minimum: a larger hint wins, so longer captions are not cut off.
    window.setFixedSize(std::max(hint.width(), twipsToPixels(widthTwips)),
                        std::max(hint.height(), twipsToPixels(heightTwips)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // The screen's origin is added because it need not be 0,0. A 1920 pixel wide screen and a
        // 400 pixel window give x + 760.
        window.move(r.x() + (r.width() - window.width()) / 2, r.y() + (r.height() - window.height()) / 2);
    }
}

void fixNotesHeight(QPlainTextEdit& notes)
{
    // Three text lines, plus the frame and the document margin above and below them.
    const int lines = 3 * notes.fontMetrics().lineSpacing() + 2 * notes.frameWidth() +
                      2 * static_cast<int>(notes.document()->documentMargin());
    notes.setFixedHeight(std::max(twipsToPixels(735), lines));
}

void showRaised(AppContext& ctx, const VbError& e)
{
    showArchiveError(ctx.dialogs, e.number, e.description, QLatin1Char('(') + e.source + QLatin1Char(')'),
                     vbCritical | vbOKOnly);
}

}  // namespace velmaro::archive_window
