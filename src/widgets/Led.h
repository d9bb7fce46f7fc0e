#pragma once
// A lamp in three looks: a round LED, a square LED and a "button LED" (a push
// button carrying a lamp and an on/off text). Value lights it in OnColor, off it
// shows OffColor. As a switch (Interactive) a click or the space bar toggles Value.
// A picture used as an indicator is a Led too: setBackColor shows that colour lit.

#include <QWidget>

#include "widgets/VbColor.h"

namespace velmaro {

class Led : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Value READ Value WRITE setValue)
public:
    enum class Style { Round, Square, Button };

    explicit Led(QWidget* parent = nullptr, Style style = Style::Round);

    bool Value() const { return value_; }
    void setValue(bool on);

    VbColor OnColor() const { return on_; }
    void setOnColor(VbColor c);
    VbColor OffColor() const { return off_; }
    void setOffColor(VbColor c);

    // The colour the lamp shows now; setting it lights the lamp in that colour.
    VbColor BackColor() const { return value_ ? on_ : off_; }
    void setBackColor(VbColor c);

    Style style() const { return style_; }
    void setStyle(Style s);

    // Texts of the button look: the caption, or OnText/OffText by Value when set.
    QString Caption() const { return caption_; }
    void setCaption(const QString& t);
    QString OnText() const { return onText_; }
    void setOnText(const QString& t);
    QString OffText() const { return offText_; }
    void setOffText(const QString& t);
    QString shownText() const;

    bool Interactive() const { return interactive_; }
    void setInteractive(bool on);

    // Centre of the lamp in widget coordinates (tests probe its colour there).
    QPoint lampCentre() const;

    QSize sizeHint() const override;

signals:
    void ValoreCambiato(bool value);  // any change of Value, by code or by the user
    void valueEdited(bool value);     // only changes made by the user
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QRect lampRect() const;
    void toggleByUser();

    bool value_ = false;
    VbColor on_ = vbGreen;
    VbColor off_ = 0x004000;
    Style style_;
    QString caption_, onText_, offText_;
    bool interactive_ = false;
};

}  // namespace velmaro
