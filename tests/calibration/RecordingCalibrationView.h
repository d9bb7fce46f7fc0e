#pragma once
// The advanced calibration window's controls as the engine draws on them, recorded: the
// level grid with its current cell (a move from code raises LeaveCell on the cell left,
// then RowColChange on the new one, as the window's grid does; a move to the same cell
// raises nothing), cell texts, colours, pictures and alignments, the fine cursor, the
// LEDs, the status line and the buttons. Every change is also logged in order.

#include "calibration/AdvancedCalibration.h"

#include <QString>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace velmaro::test {

class RecordingCalibrationView : public AdvancedCalibrationView {
public:
    using Cella = std::pair<int, int>;

    struct Evento {
        QString cosa;  // "LeaveCell", "RowColChange", "Back", "Picture", "Fine", "FineBack"
        int riga = 0, colonna = 0;
        std::uint32_t valore = 0;
        bool operator==(const Evento&) const = default;
    };

    int Rows() const override { return 6; }
    int Cols() const override { return 6; }
    int Row() const override { return row; }
    int Col() const override { return col; }
    void setRow(int r) override { move(r, col); }
    void setCol(int c) override { move(row, c); }

    void setText(const QString& t) override { text[{row, col}] = t; }
    void setCellBackColor(VbColor c) override
    {
        back[{row, col}] = c;
        log.push_back({QStringLiteral("Back"), row, col, c});
    }
    void setCellForeColor(VbColor c) override { fore[{row, col}] = c; }
    void setCellAlignment(int a) override { alignment[{row, col}] = a; }
    void setCellPicture(ImmagineCella p) override
    {
        picture[{row, col}] = p;
        log.push_back({QStringLiteral("Picture"), row, col, static_cast<std::uint32_t>(p)});
    }
    void setCellPictureAlignment(int a) override { pictureAlignment[{row, col}] = a; }
    void setFixedAlignment(int c, int a) override { fixedAlignment[c] = a; }

    void setFineCellBackColor(VbColor c) override
    {
        fineBack[{fineRow, fineCol}] = c;
        log.push_back({QStringLiteral("FineBack"), fineRow, fineCol, c});
    }
    void setFineRowCol(int r, int c) override
    {
        fineRow = r;
        fineCol = c;
        log.push_back({QStringLiteral("Fine"), r, c, 0});
    }

    void setLedCarburante(bool gas) override
    {
        ledGas = gas;
        ++ledCalls;
    }
    void setLabelRid(const QString& t, bool visible) override
    {
        labelRid = t;
        labelRidVisible = visible;
    }
    void setPulsanti(const StatoPulsanti& s) override { pulsanti.push_back(s); }
    void repaint() override { ++repaints; }

    // Events of the kind, in order.
    std::vector<Evento> eventi(const QString& cosa) const
    {
        std::vector<Evento> out;
        for (const Evento& e : log)
            if (e.cosa == cosa) out.push_back(e);
        return out;
    }

    // Called at every RowColChange (the window's handler), after it is logged.
    std::function<void(int r, int c)> onRowColChange;

    int row = 0, col = 0;
    std::map<Cella, QString> text;
    std::map<Cella, VbColor> back, fore;
    std::map<Cella, int> alignment, pictureAlignment;
    std::map<Cella, ImmagineCella> picture;
    std::map<int, int> fixedAlignment;
    int fineRow = 0, fineCol = 0;
    std::map<Cella, VbColor> fineBack;
    bool ledGas = false;
    int ledCalls = 0;
    QString labelRid;
    bool labelRidVisible = false;
    std::vector<StatoPulsanti> pulsanti;
    int repaints = 0;
    std::vector<Evento> log;

private:
    void move(int r, int c)
    {
        if (r == row && c == col) return;
        log.push_back({QStringLiteral("LeaveCell"), row, col, 0});
        row = r;
        col = c;
        log.push_back({QStringLiteral("RowColChange"), r, c, 0});
        if (onRowColChange) onRowColChange(r, c);
    }
};

}  // namespace velmaro::test
