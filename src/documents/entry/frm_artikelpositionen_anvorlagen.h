#pragma once

#include "documents/entry/frm_artikelpositionen_seite.h"

class QTableWidget;
class QTextEdit;

// The offer templates: "als Vorlage speichern" and "Vorlage holen" beside the template title of the offer
// header (and "Vorlage holen" on its one-time panel), the template list of the overview tab with "Vorlage
// löschen".
class TAngebotsVorlagen : public TEditorSeite {
    Q_OBJECT
public:
    explicit TAngebotsVorlagen(Tfrm_artikelpositionen& rahmen);

    QPushButton* btn_vorlagespeichern = nullptr;
    QPushButton* btn_vorlageladen = nullptr;
    QPushButton* btn_vorlageladen_eku = nullptr;
    QTableWidget* gr_vorlagen = nullptr;
    QPushButton* BitBtn9 = nullptr;  // "Vorlage löschen"

    // The fields of the offer header a template is saved from and loaded into; the offer page plugs them in.
    struct TKopfFelder {
        QLineEdit* Vorlagentitel = nullptr;
        QLineEdit* Titel = nullptr;             // of a registered customer
        QLineEdit* TitelEinmalkunde = nullptr;
        QTextEdit* Kopftext = nullptr;
        QTextEdit* Fusstext = nullptr;
    } Kopf;

    // The template list read anew, the first one chosen.
    void LadeVorlagenliste();

    void Aufbauen() override;

public Q_SLOTS:
    void btn_vorlagespeichernClick();
    void btn_vorlageladenClick();
    void BitBtn9Click();
};
