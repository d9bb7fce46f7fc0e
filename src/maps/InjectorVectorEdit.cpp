/*
 * Applies one typed multiplier to points of an injector's vector, in the image and, when there is
 * a link, in the ECU. setTyped must accept a value before applyPoint or applyColumn uses it, since
 * both store the word it left. The image is changed first because the ECU write takes its value
 * from there, and a failed write may be rolled back.
 */
#include "maps/InjectorVectorEdit.h"

#include "core/GeneralFunction.h"
#include "core/ProgramState.h"
#include "ecu_link/ConnSeriale.h"
#include "ecu_link/EcuImage.h"
#include "ecu_link/ImageCompletion.h"

namespace velmaro {

namespace {
constexpr int kPausaScritturaMs = 5;
constexpr int kPuntiPerIniettore = 11;  // the columns argument of the element write
}  // namespace

QString testoMoltInj(std::uint16_t word, bool moltNormale16000)
{
    return QString::number(MoltDaEcu(WordConSegno(word), moltNormale16000));
}

InjectorVectorEdit::InjectorVectorEdit(EcuImage& image, const ProgramState& state, ConnSeriale* link,
                                       std::function<void(int)> pause)
    : image_(image), state_(state), link_(link), pause_(std::move(pause)), linkUpAtStart_(state.EcuConnessa == 1)
{
}

bool InjectorVectorEdit::setTyped(const QString& typed)
{
    const std::int32_t v = ValLng(typed);
    const bool unscaled = state_.MoltNormale16000;
    // The limits follow the scale in use, 8000 to 24000 or 500 to 1500, both included; a refused
    // entry leaves word_ as it was.
    const std::int32_t low = unscaled ? 8000 : 500, high = unscaled ? 24000 : 1500;
    if (v < low || v > high) return false;
    word_ = static_cast<std::uint16_t>(MoltVersoEcu(ValInt(typed), unscaled));
    return true;
}

// Converts the held word back instead of repeating the typed text, so any rounding in the
// conversion shows.
QString InjectorVectorEdit::shownText() const { return testoMoltInj(word_, state_.MoltNormale16000); }

bool InjectorVectorEdit::partnerKnown(int injector, int point)
{
    // The partner's word goes out with this one (already marked known): one nobody read,
    // loaded or typed is read from the ECU first, so that the write gives it back as the
    // ECU holds it.
    switch (completeInjectorCell(*link_, image_, injector, point)) {
    case InjectorCell::Read: partnerRead_ = true; return true;
    case InjectorCell::Unreadable: return false;
    case InjectorCell::Known:
    case InjectorCell::NotFitted: break;
    }
    return true;
}

bool InjectorVectorEdit::applyPoint(int injector, int point)
{
    const auto i = static_cast<std::size_t>(injector - 1), p = static_cast<std::size_t>(point - 1);
    std::uint16_t& stored = image_.VettMoltInj[i][p];
    bool& known = image_.VettMoltInjLetto[i][p];
    // Value and known mark are saved together, so that a rollback restores both.
    const std::uint16_t before = stored;
    const bool knownBefore = known;
    stored = word_;
    known = true;  // typed
    // Without a link the edit lives in the image alone and counts as applied.
    if (!link_) return true;
    bool ok = partnerKnown(injector, point);
    if (ok) {
        ok = link_->ScriviElemento(1, point, image_.BaseVettInj[i], kPuntiPerIniettore, 4,
                                   image_.ValoreVettInj(injector, point));
        // Pauses after the write whether or not it succeeded.
        if (pause_) pause_(kPausaScritturaMs);
    }
    if (ok) return true;
    failed_ = true;
    // If the ECU was not connected at the start, the value stays in the image despite the failure,
    // and only failed_ records it.
    if (!linkUpAtStart_) return true;
    stored = before;
    known = knownBefore;
    return false;
}

InjectorVectorEdit::ColumnResult InjectorVectorEdit::applyColumn(int injector, int column)
{
    // Grid column c stands for point c + 1, and column 1 also sets point 1: it writes point 2,
    // then point 1. The second result is true for other columns, where there is nothing more to
    // write.
    if (!applyPoint(injector, column + 1)) return {false, false};
    return {true, column != 1 || applyPoint(injector, 1)};
}

}  // namespace velmaro
