#pragma once
// The record of a map set as the map archive table holds it, plus MP_Tbenz. The loader
// keeps the header counts of the file being read in one of these (MappaturaCaricata);
// the other properties are carried but not used.

#include "platform/LooseValue.h"

#include <QString>
#include <cstdint>

namespace velmaro {

class OB_MappeColl {
public:
#define VELMARO_OB_PROPERTY(Type, Name)                  \
    void set##Name(const Type& value)                    \
    {                                                    \
        Name##_ = value;                                 \
        DataWrong_ = false;                              \
    }                                                    \
    const Type& Name() const { return Name##_; }

    VELMARO_OB_PROPERTY(QString, CodMappatura)
    VELMARO_OB_PROPERTY(std::int16_t, NRigheMoltRpmMap)
    VELMARO_OB_PROPERTY(std::int16_t, NColMoltRpmMap)
    VELMARO_OB_PROPERTY(LooseValue, MoltPerInj)
    VELMARO_OB_PROPERTY(std::int16_t, NelemVT)
    VELMARO_OB_PROPERTY(LooseValue, MP_Molt_rpmmap)
    VELMARO_OB_PROPERTY(LooseValue, MP_Tbenz)
    VELMARO_OB_PROPERTY(QString, VT_Intervalli_RPM)
    VELMARO_OB_PROPERTY(QString, VT_Intervalli_MAP)
    VELMARO_OB_PROPERTY(QString, VT_Prail_RPM)
    VELMARO_OB_PROPERTY(QString, VT_Molt_Trail)
    VELMARO_OB_PROPERTY(QString, VT_Molt_Prail)
    VELMARO_OB_PROPERTY(QString, VT_Molt_Portata)
    VELMARO_OB_PROPERTY(std::int16_t, NelemParametri)
    VELMARO_OB_PROPERTY(QString, Parametri)
    VELMARO_OB_PROPERTY(std::int16_t, NelemDiagnosi)
    VELMARO_OB_PROPERTY(QString, Diagnostica)
    VELMARO_OB_PROPERTY(QString, NSerie)
    VELMARO_OB_PROPERTY(QString, DataUltimoAggiorn)
    VELMARO_OB_PROPERTY(QString, Annotazioni)
#undef VELMARO_OB_PROPERTY

    bool DataWrong() const { return DataWrong_; }

private:
    QString CodMappatura_;
    std::int16_t NRigheMoltRpmMap_ = 0;
    std::int16_t NColMoltRpmMap_ = 0;
    LooseValue MoltPerInj_;
    std::int16_t NelemVT_ = 0;
    LooseValue MP_Molt_rpmmap_;
    LooseValue MP_Tbenz_;
    QString VT_Intervalli_RPM_;
    QString VT_Intervalli_MAP_;
    QString VT_Prail_RPM_;
    QString VT_Molt_Trail_;
    QString VT_Molt_Prail_;
    QString VT_Molt_Portata_;
    std::int16_t NelemParametri_ = 0;
    QString Parametri_;
    std::int16_t NelemDiagnosi_ = 0;
    QString Diagnostica_;
    QString NSerie_;
    QString DataUltimoAggiorn_;
    QString Annotazioni_;
    bool DataWrong_ = false;
};

}  // namespace velmaro
