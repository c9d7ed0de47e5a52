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

// The issuer's VAT id on an invoice, a credit note and a pro-forma, in the document language `sprache`:
// "UID-Nr.: ATU12345678" (in German "USt-IdNr.:" for a firm in Germany and "MwSt.-Nr.:" in Italy, as each
// country names it; "VAT ID:", "N° TVA :", "NIF-IVA:" in English, French and Spanish); empty without an id.
// `landKennung`: the code of the firm's country (`Laender.Kennung`).
QString FirmenUidZeile(const QString& uid, TBelegSprache sprache, const QString& landKennung);
// The code of the firm's country, empty when the firm or its country is unknown.
QString FirmenLandKennung(int firma, const QSqlDatabase& db = MainDb());
// Whether `text` names the VAT id `uid` already (letters and digits compared, blanks, dots and case aside):
// a footer or letterhead that carries it gets no second line.
bool TextNenntUid(const QString& text, const QString& uid);
