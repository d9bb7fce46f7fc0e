#pragma once
// The record of a map set as the map archive table holds it, plus MP_Tbenz. The loader
// keeps the header counts of the file being read in one of these (MappaturaCaricata);
// the other properties are carried but not used.

#include "platform/LooseValue.h"

#include <QString>
#include <cstdint>

namespace velmaro {

// The properties in the order of the record's interface: type and name.
#define VELMARO_OB_MAPPECOLL(X)                                                         \
    X(QString, CodMappatura) X(std::int16_t, NRigheMoltRpmMap)                          \
    X(std::int16_t, NColMoltRpmMap) X(LooseValue, MoltPerInj) X(std::int16_t, NelemVT)  \
    X(LooseValue, MP_Molt_rpmmap) X(LooseValue, MP_Tbenz) X(QString, VT_Intervalli_RPM) \
    X(QString, VT_Intervalli_MAP) X(QString, VT_Prail_RPM) X(QString, VT_Molt_Trail)    \
    X(QString, VT_Molt_Prail) X(QString, VT_Molt_Portata)                               \
    X(std::int16_t, NelemParametri) X(QString, Parametri)                               \
    X(std::int16_t, NelemDiagnosi) X(QString, Diagnostica) X(QString, NSerie)           \
    X(QString, DataUltimoAggiorn) X(QString, Annotazioni)

class OB_MappeColl {
public:
    // Every setter stores its value and clears DataWrong; nothing sets it.
#define VELMARO_OB_ACCESSORS(Type, Name) \
    void set##Name(const Type& value)    \
    {                                    \
        Name##_ = value;                 \
        DataWrong_ = false;              \
    }                                    \
    const Type& Name() const { return Name##_; }
    VELMARO_OB_MAPPECOLL(VELMARO_OB_ACCESSORS)
#undef VELMARO_OB_ACCESSORS

    bool DataWrong() const { return DataWrong_; }

private:
#define VELMARO_OB_MEMBER(Type, Name) Type Name##_{};
    VELMARO_OB_MAPPECOLL(VELMARO_OB_MEMBER)
#undef VELMARO_OB_MEMBER
    bool DataWrong_ = false;
};

}  // namespace velmaro
