#pragma once
// One applied value of the per-injector multiplier editor, without widgets.
//
// Each injector A..H (1..8) has eleven multipliers over the RPM breakpoints; two
// injectors share one 4-byte ECU cell per point (low word 1, 2, 5, 6; high word their
// partners 3, 4, 7, 8), so writing one injector's point writes its partner's current word
// too. A partner's word nobody read, loaded or typed (EcuImage::VettMoltInjLetto) is read
// from the ECU before the write, which does not go out when that read fails. The editor
// shows points 2..11 in data columns 1..10; point 1 follows point 2.

#include <QString>
#include <cstdint>
#include <functional>

namespace velmaro {

struct ProgramState;
class ConnSeriale;
class EcuImage;

class InjectorVectorEdit {
public:
    // link may be null (no line: nothing is written). pause: the pause after each write.
    // Whether the link is up is taken now, at the start of the apply.
    InjectorVectorEdit(EcuImage& image, const ProgramState& state, ConnSeriale* link, std::function<void(int ms)> pause);

    // Takes the typed text: accepted when, as a whole number (rounded half to even; not a
    // number gives 0), it lies within 500..1500 display units, or 8000..24000 when the
    // multipliers are shown unscaled.
    bool setTyped(const QString& typed);

    // The ECU word the accepted value stores, and the text a cell shows for it.
    std::uint16_t word() const { return word_; }
    QString shownText() const;

    // Stores the value as the point of data column `column` (1..10) of the injector, marked
    // known, and writes that point's pair cell, then, for column 1, point 1 and its cell;
    // 5 ms after each write. A partner's word not known is read first. A write the ECU
    // does not acknowledge, or a partner's read it does not answer, while the link was up
    // at the start puts its point back and ends the apply; with the link down at the start
    // the writes are only tried and the points keep their new value.
    struct ColumnResult {
        bool shownPointStored;  // the column's point holds the new value (show it)
        bool carryOn;           // no write stopped the apply
    };
    ColumnResult applyColumn(int injector, int column);

    // A write went unacknowledged (or did not go out: its partner's word could not be read).
    bool writeFailed() const { return failed_; }
    // A partner's word was read from the ECU into the image: its grid shows an old value.
    bool partnerRead() const { return partnerRead_; }

private:
    bool applyPoint(int injector, int point);
    bool partnerKnown(int injector, int point);

    EcuImage& image_;
    const ProgramState& state_;
    ConnSeriale* link_;
    std::function<void(int)> pause_;
    bool linkUpAtStart_;
    std::uint16_t word_ = 0;
    bool failed_ = false;
    bool partnerRead_ = false;
};

// The text of a stored word in display units (the word read as a signed 16-bit number).
QString testoMoltInj(std::uint16_t word, bool moltNormale16000);

}  // namespace velmaro
