-- The map archive (Velmaro.mdb, an SQLite file in the program folder) holds one table,
-- "Mappature": one row per archived map set, its columns in this order. The build makes
-- an empty archive from this file when the program folder has none, and the tests make
-- theirs from it, so both always have the same table.
--
-- Codes and serial numbers compare and sort without regard to letter case. The code is
-- NOT NULL because a text primary key would otherwise accept NULL; the key constraint
-- stands for the key index "PrimaryKey". The map and vector columns are LONGTEXT: a MEMO
-- column would have numeric affinity and store "0000016000" as 16000.
--
-- A column's declared type decides how the program converts its values; a table with a
-- column whose type the program does not convert (REAL, INT, BLOB, VARCHAR without a
-- size, no type...), or a table without a key, is refused as a whole.
CREATE TABLE Mappature (
    CodMappatura TEXT(255) NOT NULL COLLATE NOCASE PRIMARY KEY,
    NRigheMoltRpmMap SMALLINT,
    NColMoltRpmMap SMALLINT,
    NelemVT SMALLINT,
    MP_Molt_rpmmap LONGTEXT,
    MoltPerInj LONGTEXT,
    VT_Intervalli_RPM LONGTEXT,
    VT_Intervalli_MAP LONGTEXT,
    VT_Prail_RPM LONGTEXT,
    VT_Molt_Trail LONGTEXT,
    VT_Molt_Prail LONGTEXT,
    VT_Molt_Portata LONGTEXT,
    NelemParametri SMALLINT,
    Parametri LONGTEXT,
    NelemDiagnosi SMALLINT,
    Diagnostica LONGTEXT,
    NSerie TEXT(50) COLLATE NOCASE,
    DataUltimoAggiorn DATETIME,
    Annotazioni LONGTEXT
);
