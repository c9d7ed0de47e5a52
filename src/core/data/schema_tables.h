#pragma once

#include "core/data/schema.h"

// The schema as data, generated into schema_tables.cpp by tools/schema/gen_schema_tables.py.
namespace schema_daten {

struct TSpaltenDef {
    const char* name;
    const char* type;  // Access type
    // nullptr: no default. "NOW" / "TODAY": the current date-time / date. Otherwise an SQL literal
    // ("0", "-1", "''", "'NOSESSION'").
    const char* def;
};

struct TTabellenDef {
    const char* name;
    TDatenbankTeil teil;
    const TSpaltenDef* spalten;
    int anzahl;
    const char* const* key;     // primary key columns, ends with nullptr
    const char* const* indexe;  // each "Col1,Col2", ends with nullptr
    // Enforced by a new database only: CHECK conditions, and references "Column Table Column"; both end
    // with nullptr, both nullptr for a table without any.
    const char* const* pruefungen;
    const char* const* fremdschluessel;
};

extern const TTabellenDef kTabellen[];
extern const int kTabellenAnzahl;

} // namespace schema_daten
