#pragma once
// The help pop-up of the panel's value boxes: a title and a short text for one of the
// nine help icons of the main window, shown while the mouse is over that icon.

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

namespace velmaro {

struct AppContext;

// The constant help table: items 0..20 (only 0..8 are filled), column 0 the title,
// columns 1..8 the text in the language whose index is one less. Anything outside the
// table reads as the empty text.
QString TestoHelp(int item, int column);

// The text of an item in a language, cut into lines of 17 characters (the last one
// holding the rest); an empty text, or a language outside the table, gives no line.
QStringList RigheHelp(int item, int indiceLingua);

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(AppContext& ctx, QWidget* parent = nullptr);

    QLabel* LabelTitolo = nullptr;
    QListWidget* istaHelp = nullptr;

public slots:
    // Fills the pop-up with help item Numero (0..8).
    void CaricaHelp(int Numero);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& ctx_;
};

}  // namespace velmaro
