#pragma once
// The notes: a small rich-text editor of its own top-level window, with open, save as,
// print and font. Files are Rich Text Format. Nothing is kept between openings.

#include <QMainWindow>

class QAction;
class QMenu;
class QPushButton;
class QTextDocumentFragment;
class QTextEdit;
class QToolBar;

namespace velmaro {

struct AppContext;

class frmAnnotazioni : public QMainWindow {
    Q_OBJECT
public:
    explicit frmAnnotazioni(AppContext& ctx, QWidget* parent = nullptr);

    QTextEdit* RichTextBox1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* cmdChiudi = nullptr;
    QMenu *mnuFile = nullptr, *mnuStyle = nullptr;
    QAction *mnuOpen = nullptr, *mnuSalva = nullptr, *mnuSave = nullptr, *mnuPrint = nullptr,
            *mnuExit = nullptr, *mnuFont = nullptr;

    // The tool bar's command button of that key ("Open", "Save", "Print", "Font").
    QAction* toolbarButton(const QString& key) const;

    // Registers the window's factory under its name.
    static void registra(AppContext& ctx);

public slots:
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuFont_Click();
    void mnuExit_Click();
    void cmdChiudi_Click();
    void Toolbar1_ButtonClick(const QString& key);

private:
    void Form_Load();
    QString dialogFilter() const;
    // Whether the fragment may be pasted in place of the selection; if not, says so.
    bool admitsPaste(const QTextDocumentFragment& fragment);

    AppContext& ctx_;
};

}  // namespace velmaro
