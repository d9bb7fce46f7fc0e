/*
 * Appends rules for a window and its frames to the style sheet the window already has. They are
 * scoped by object name, so other windows keep their looks.
 */
#include "widgets/DarkBackdrop.h"

#include <QColor>
#include <QWidget>

namespace velmaro {

void useDarkBackdrop(QWidget* window)
{
    if (!window) return;
    // Without this attribute a plain QWidget subclass does not paint the background its style
    // sheet gives it.
    window->setAttribute(Qt::WA_StyledBackground);
    const QString dark = QColor(QRgb(kDarkBackdropRgb)).name();
    const QString light = QColor(QRgb(kLightFaceRgb)).name();
    window->setStyleSheet(window->styleSheet() +
                          QStringLiteral("#%1 { background: %2; }"
                                         "#%1 QGroupBox { background: %3; border: 1px solid #7d8b99;"
                                         " border-radius: 3px; margin-top: 9px; }"
                                         "#%1 QGroupBox::title { subcontrol-origin: margin; left: 8px;"
                                         " padding: 0 3px; background: %3; }"
                                         "#%1 QTabWidget::pane { background: %3; }")
                              .arg(window->objectName(), dark, light));
}

}  // namespace velmaro
