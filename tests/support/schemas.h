#pragma once

#include <QString>

// A file or folder of the official schemas, samples and test vectors the project keeps in tests/data/schemas
// ("ebinterface-6.0/Invoice.xsd", "rksv/testsuites/..."): the one place the tests look them up.
QString SchemaPfad(const QString& relativ);
