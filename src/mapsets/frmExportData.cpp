/*
 * Turns the map data held in the ECU image into text files, one per row of the window, and opens
 * those files for viewing. The constructor builds the widgets without any text. Form_Load must
 * then run to fill in captions and paths and to fix UnitaTempo, which every later export passes
 * on. The path shown in a row's box is the one that exporting and viewing use, so browsing takes
 * effect by changing that box. The single and the export-all buttons share write(), which reports
 * by its result and leaves the message box to its callers.
 */
#include "mapsets/frmExportData.h"

#include "mapsets/MapExport.h"
#include "mapsets/MapSetFile.h"

#include "core/AppContext.h"
#include "core/FormattaCampo.h"
#include "core/PrivateProfile.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "main_window/ParamRules.h"
#include "platform/AnsiText.h"
#include "platform/EventWait.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmaro {

namespace {

// The rows' control and key suffixes.
constexpr const char* kDescrizioni[] = {"MappaBenz", "MappaMolt", "MappaPrail", "MappaTrail", "MappaPortata", "MoltInj"};
// Parallel to kDescrizioni: entry i of both belongs to row i, and row i is export file i + 1.
// Reordering one list alone would put a button's caption and name on another row's file.
constexpr const char* kComandi[] = {"Benz", "Molt", "Prail", "Trail", "Portata", "MoltInj"};

// The language key of a row's path.
QString pathKey(int index) { return QStringLiteral("frmExportDatalblFile") + QLatin1String(kDescrizioni[index]); }

// A filter "text|pattern|text|pattern" as the file dialog takes it: "text (pattern);;...".
QString dialogFilter(const QString& filter)
{
    // For example "Text|*.txt;*.csv|All (*.*)|*.*" splits into four parts and comes out as "Text
    // (*.txt *.csv);;All (*.*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken two at a time, so a text left at the end without its pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        // A text that already ends in ")" is taken to show its own pattern and is kept as it is;
        // adding the pattern again would double the brackets.
        out << (text.endsWith(QLatin1Char(')')) ? text : text + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    // With no "|" there is no pair to convert, and the filter goes back unchanged.
    return out.isEmpty() ? filter : out.join(QStringLiteral(";;"));
}

}  // namespace

frmExportData::frmExportData(AppContext& ctx, QWidget* parent) : MaximisedWindow(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("frmExportData"));
    auto* root = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    for (int i = 0; i < mapexport::kFiles; ++i) {
        const QString desc = QLatin1String(kDescrizioni[i]), cmd = QLatin1String(kComandi[i]);
        lblDesc[i] = new QLabel(Frame1);
        lblDesc[i]->setObjectName(QStringLiteral("lblDesc") + desc);
        txtFile[i] = new QLineEdit(Frame1);
        txtFile[i]->setObjectName(QStringLiteral("txtFile") + desc);
        // The path can't be typed: it changes through setPath, which keeps the tooltip in step
        // with the box.
        txtFile[i]->setReadOnly(true);
        txtFile[i]->setMinimumWidth(360);
        cmdSfoglia[i] = new QPushButton(Frame1);
        cmdSfoglia[i]->setObjectName(QStringLiteral("cmdSfoglia%1").arg(i));
        cmdEsporta[i] = new QPushButton(Frame1);
        cmdEsporta[i]->setObjectName(QStringLiteral("cmdEsporta") + cmd);
        cmdVis[i] = new QPushButton(Frame1);
        cmdVis[i]->setObjectName(QStringLiteral("cmdVis") + cmd);
        grid->addWidget(lblDesc[i], i, 0);
        grid->addWidget(txtFile[i], i, 1);
        grid->addWidget(cmdSfoglia[i], i, 2);
        grid->addWidget(cmdEsporta[i], i, 3);
        grid->addWidget(cmdVis[i], i, 4);
        connect(cmdSfoglia[i], &QPushButton::clicked, this, [this, i] { cmdSfoglia_Click(i); });
        // Rows count from 0 and export files from 1, hence the + 1. The lambda copies i, so each
        // button keeps its own row after the loop ends.
        connect(cmdEsporta[i], &QPushButton::clicked, this, [this, i] { ExportData(i + 1); });
        connect(cmdVis[i], &QPushButton::clicked, this, [this, i] { cmdVis_Click(i); });
    }
    grid->setColumnStretch(1, 1);
    // The empty row below the last one takes the spare height, which keeps the six rows together
    // at the top.
    grid->setRowStretch(mapexport::kFiles, 1);
    root->addWidget(Frame1, 1);

    auto* buttons = new QHBoxLayout;
    cmdEsportaTutto = new QPushButton(this);
    cmdEsportaTutto->setObjectName(QStringLiteral("cmdEsportaTutto"));
    cmdChiudi = new QPushButton(this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    buttons->addStretch(1);
    for (QPushButton* b : {cmdEsportaTutto, cmdChiudi}) {
        b->setMinimumWidth(160);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);
    connect(cmdEsportaTutto, &QPushButton::clicked, this, &frmExportData::cmdEsportaTutto_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmExportData::cmdChiudi_Click);
}

void frmExportData::Form_Load()
{
    setWindowTitle(ctx_.caption(QStringLiteral("frmExportData")));
    Frame1->setTitle(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("Frame1")));
    cmdEsportaTutto->setText(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("cmdEsportaTutto")));
    cmdChiudi->setText(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("cmdChiudi")));
    // One caption serves all the browse buttons, so it is looked up once, before the loop.
    const QString sfoglia = ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("cmdSfoglia"));
    for (int i = 0; i < mapexport::kFiles; ++i) {
        const QString desc = QLatin1String(kDescrizioni[i]), cmd = QLatin1String(kComandi[i]);
        // language-keys: frmExportDatalblDesc{MappaBenz,MappaMolt,MappaPrail,MappaTrail,MappaPortata,MoltInj}
        lblDesc[i]->setText(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("lblDesc") + desc));
        // language-keys: frmExportDatacmdEsporta{Benz,Molt,Prail,Trail,Portata,MoltInj}
        cmdEsporta[i]->setText(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("cmdEsporta") + cmd));
        // language-keys: frmExportDatacmdVis{Benz,Molt,Prail,Trail,Portata,MoltInj}
        cmdVis[i]->setText(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("cmdVis") + cmd));
        cmdSfoglia[i]->setText(sfoglia);
        setPath(i, initialPath(i));
    }

    // The petrol-time unit, once: read from the ECU only while it answers.
    double cell399 = 0.0;
    // Both tests are needed: the state must say the ECU is connected and the link object must
    // exist before it is used. Otherwise cell399 stays 0 and unitaTempo works from that.
    if (ctx_.state.EcuConnessa == 1 && ctx_.link) {
        const BusyWindow busy(this, cmdChiudi);
        cell399 = ctx_.link->LeggiIndirizzo(ecumap::CellaUnitaTempo, 1);
    }
    UnitaTempo = param::unitaTempo(cell399);
}

// Tries three sources in order: the path chosen during this run, the one stored in the settings
// file, then the language text.
QString frmExportData::initialPath(int index)
{
    const QString key = pathKey(index);
    const auto chosen = ctx_.state.PercorsiEsportazione.find(key);
    // This run's choice comes first because it may be a path the settings file couldn't hold; an
    // older stored path would otherwise replace it when the window is opened again.
    if (chosen != ctx_.state.PercorsiEsportazione.end()) return chosen->second;
    // A path browsed in an earlier run, stored in the settings file itself.
    if (const auto stored = PrivateProfile::Find(ctx_.ini.IniPathName(), ctx_.state.SezioneLingua, key);
        stored && !stored->isEmpty())
        return *stored;
    // language-keys: frmExportDatalblFile{MappaBenz,MappaMolt,MappaPrail,MappaTrail,MappaPortata,MoltInj}
    const QString name = ctx_.ini.IniRead(ctx_.state.SezioneLingua, key);
    // An empty name stays empty instead of being resolved into a folder, so write() and the view
    // button can recognise a row without a path.
    return name.isEmpty() ? QString() : ctx_.paths.resolve(name);
}

// The tooltip shows the whole path when it is longer than the box.
void frmExportData::setPath(int index, const QString& path)
{
    txtFile[index]->setText(path);
    txtFile[index]->setToolTip(path);
}

bool frmExportData::write(int index)
{
    const QString path = txtFile[index]->text();
    if (path.isEmpty()) return false;
    try {
        writeAnsiLines(path, exportLines(index + 1, *ctx_.image, UnitaTempo, decimalSeparatorOf()), ctx_.dataCodePage(),
                       true);
    } catch (const MapSetError& e) {
        // The detail goes to the log; the user gets the path from the caller's box.
        qWarning("Export not written: %s", e.what());
        return false;
    }
    return true;
}

// Takes a list so that one box can name several failed rows, one per line.
void frmExportData::reportFailures(const QStringList& paths)
{
    ctx_.dialogs.MsgBox(ctx_.message(QStringLiteral("MESS_ERR_SCRITTURA")) + QLatin1Char('\n') +
                            paths.join(QLatin1Char('\n')),
                        vbOKOnly | vbExclamation, ctx_.message(QStringLiteral("INT_ERR_SCRITTURA")));
}

void frmExportData::ExportData(int WhatData)
{
    // The number can come from a caller outside this window, so one outside 1 to 6 is ignored
    // before it indexes the row arrays.
    if (WhatData < 1 || WhatData > mapexport::kFiles) return;
    const int i = WhatData - 1;
    // A row without a path has no file to name, so its description label stands in for it.
    if (!write(i)) reportFailures({txtFile[i]->text().isEmpty() ? lblDesc[i]->text() : txtFile[i]->text()});
}

void frmExportData::cmdEsportaTutto_Click()
{
    // A failed row doesn't stop the others: all six are tried, and the failures are shown together
    // at the end.
    QStringList failed;
    for (int i = 0; i < mapexport::kFiles; ++i)
        if (!write(i)) failed << (txtFile[i]->text().isEmpty() ? lblDesc[i]->text() : txtFile[i]->text());
    if (!failed.isEmpty()) reportFailures(failed);
}

void frmExportData::cmdSfoglia_Click(int Index)
{
    if (Index < 0 || Index >= mapexport::kFiles) return;
    // The last choice is shared by all rows, so browsing for a second row starts from the file
    // just picked for the first.
    const QString folder = lastChosen_.isEmpty() ? ctx_.paths.resolve(QStringLiteral("\\GPLMaps\\")) : lastChosen_;
    const QString filter = dialogFilter(ctx_.caption(QStringLiteral("frmExportData"), QStringLiteral("msgDialog")));
    const QString chosen = ctx_.dialogs.GetSaveFileName(QString(), folder, filter);
    if (chosen.isEmpty()) return;  // cancelled
    lastChosen_ = chosen;
    setPath(Index, chosen);
    const QString key = pathKey(Index);
    // The choice is remembered before the export runs, so it is kept even if the writing fails.
    ctx_.state.PercorsiEsportazione[key] = chosen;
    // Offered again at the next opening; a path the settings file cannot hold only for this run.
    if (fromAnsi(toAnsi(chosen)) == chosen) ctx_.ini.IniWrite(ctx_.state.SezioneLingua, key, chosen);
    // Runs after setPath, since the export reads its path from the box.
    ExportData(Index + 1);
}

void frmExportData::cmdVis_Click(int Index)
{
    if (Index < 0 || Index >= mapexport::kFiles) return;
    const QString path = txtFile[Index]->text();
    // A row without a path has nothing to open, and the click does nothing.
    if (path.isEmpty()) return;
    // The path whole, whatever it holds. Without a program set to open it, the data
    // logger's box names the file.
    if (!ctx_.dialogs.OpenDocument(path)) {
        ctx_.dialogs.MsgBox(ctx_.caption(QStringLiteral("frmDataLogger"), QStringLiteral("msgNoViewer")) +
                                QStringLiteral("\n") + QDir::toNativeSeparators(path),
                            vbOKOnly | vbExclamation);
    }
}

void frmExportData::cmdChiudi_Click() { unloadWindow(this); }

}  // namespace velmaro
