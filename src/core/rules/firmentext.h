#pragma once

#include "core/data/database.h"
#include "core/session.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Default texts that name the firm (the mail texts of the documents and the letters): the program keeps them
// with a placeholder and fills in the current firm's name, so a new firm's first mail is signed with its own
// name. A text the user changed is his and stands as it is.

// Stands for the firm's name in a default text.
inline const QString kFirmaPlatzhalter = QStringLiteral("%FIRMA%");
// What a default text says in the firm's place while the firm data hold no name yet.
inline const QString kOhneFirmenname = QStringLiteral("Musterfirma (Firmenname in den Firmendaten eintragen)");
// The sample names the defaults of earlier versions carried; a stored text with them was never the user's.
QStringList FruehereMusternamen();

// The firm's name as its firm data keep it, trimmed; "" when it has none or cannot be read.
QString AktuellerFirmenname(const QSqlDatabase& db = MainDb(), int firma = Session().CurrentFirma);
// `vorlage` with the firm's name (or, without one, kOhneFirmenname) in place of every placeholder.
QString MitFirmenname(const QString& vorlage, const QString& firmenname);
// Whether `text` is `vorlage` as the program made it for some firm: every placeholder holds the firm's name,
// the stand-in for a firm without a name or a sample name of FruehereMusternamen(), and nothing else differs.
bool IstVorlageText(const QString& vorlage, const QString& text, const QString& firmenname);
// The text as it is used: a default the user never changed comes with the current firm's name, any other text
// stands. A `vorlage` without the placeholder leaves every text as it is.
QString FirmenText(const QString& vorlage, const QString& text, const QString& firmenname);
