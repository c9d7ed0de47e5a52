#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The issuer a document carries: the firm's name and address on every document that goes out, and on an
// invoice the firm's VAT number where the firm's country requires it there. A document without them is no
// proper document of the firm, so the pages ask for them before the save that prints or mails.

// The captions (as the firm data form names the fields) of what the firm lacks for a document that goes out;
// `rechnung`: the document is an invoice. Empty when all is there. A firm that is not found lacks everything.
QStringList FehlendeFirmendaten(bool rechnung, const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);

// The question put before the save: what is missing, and the three ways on (Ja: enter them now, Nein: go on
// without them, Abbrechen: nothing goes out).
QString FirmendatenFehlenFrage(const QStringList& fehlend);
