#pragma once

#include "core/session.h"

#include <QColor>
#include <QString>
#include <functional>

// The program options live as controls of the settings form. The copy into the session reads them
// through this interface, so the rules below run (and are tested) without a window. Every getter
// throws when its control cannot be read.
class TOptionQuelle {
public:
    virtual ~TOptionQuelle() = default;
    virtual bool Checked(const char* control) const = 0;
    virtual QString Text(const char* control) const = 0;
    virtual int ItemIndex(const char* control) const = 0;
    virtual double Value(const char* control) const = 0;
    virtual QColor ColorValue(const char* control) const = 0;
};

// Rich-text fields of documents are rendered as pictures in PDF output. The invoice module's PDF
// output reads this; the settings copy writes it (true when the settings cannot be read).
bool PdfRichTextAlsImage();
void SetPdfRichTextAlsImage(bool on);

// The colour entry controls have without focus; FocusColor falls back to it when the settings cannot
// be read.
QColor SystemWindowColor();

// A folder as typed: trimmed, one leading and one trailing double quote removed, trimmed again.
QString OhneAnfuehrungszeichen(const QString& text);

// Millimetres of a VAT block offset: the spinner value cut towards zero (2.9 -> 2, -2.9 -> -2).
int BlockOffsetMm(double value);

// The copy at program start, in the fixed order of the options. When a control cannot be read, that
// option and every later one take their failure value (some keep what they had) and the function
// returns false; nothing is shown. Within the copy it sets the PDF option, calls
// `enableDatenbankMenus` (when given) and takes the database name of slot 1, the network folder and
// the network-database switch.
bool CopyOptionsAtStart(const TOptionQuelle& quelle, TSession& s,
                        const std::function<void()>& enableDatenbankMenus = {});

// The copy when the settings form closes. Options that act only at the next start (automatic till
// opening, floor plan without title bar, mail client, special features) and the ones that act on click
// only (help in the browser, two-pass reports) are left alone.
void CopyOptionsOnClose(const TOptionQuelle& quelle, TSession& s);

// The check boxes that act the moment they are clicked. Returns false for any other control.
bool CopyOptionOnClick(const QString& control, bool checked, TSession& s);

// The database password of the client/server settings of this program folder. It is kept in the secret
// store under the folder's key, never in the settings store or the portable ini.
QString ReadDatenbankPasswort();
// Returns false when the secret could not be written. An empty password removes it.
bool WriteDatenbankPasswort(const QString& password);
