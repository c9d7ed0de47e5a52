/*
 * Declares the till's settings once as a macro list and expands it into two things: the members of
 * TKassenEinstellungen with their defaults, and the table behind KassenEinstellungsListe().
 * Because both come from the same lines, a value added to a page list gets its member, default,
 * store key and check together. Loading starts from the declared defaults and overwrites them row
 * by row; saving walks the same table in the other direction. Secrets sit in the same object but
 * are saved by their own call, so storing a complete change takes both save functions.
 */
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>

// The forward declaration is enough because the functions below take the store by reference; code
// that creates a QSettings object includes the Qt header itself.
class QSettings;

// The settings of the retail till: the values of the controls on its settings pages and the few stored
// values of its other pages, by page. The till's settings store keeps them on the workstation (section
// "Tfrm_barverkauf" of the settings store, "Einstellungen.ini" in portable mode); the secrets among them
// (TSE PINs and password, the RKSV key, the payment password) live in the secret store. The rules of the
// till take this object as their input, so they run without the form.
//
// One list below names every stored value once: page, kind, member, control, property, default and, for
// numbers, the range a stored value must keep. Kinds: B yes/no, I whole number, F decimal number, T text,
// Z time of day, D date, G secret text (the property column holds the key in the secret store).
//
// clang-format off
#define RV_KASSE_FORM(X) \
    X(Form, B, cb_fenster, "cb_fenster", "checked", false, 0, 0) \
    X(Form, B, btn_proforma_Visible, "btn_proforma", "visible", false, 0, 0)
// The page in the first column must be spelled like the struct member in TKassenEinstellungen,
// because the table reaches the value as e.Barverkauf.se_checkzaehler. Both ends of a range are
// valid: a stored 1000000 is kept, while 1000001 is refused and 0 is loaded.
#define RV_KASSE_BARVERKAUF(X) \
    X(Barverkauf, B, cb_gesperrt, "cb_gesperrt", "checked", false, 0, 0) \
    X(Barverkauf, B, cb_waagegesperrt, "cb_waagegesperrt", "checked", false, 0, 0) \
    X(Barverkauf, I, se_checkzaehler, "se_checkzaehler", "value", 0, 0, 1000000)
// These six start checked on a workstation that has stored nothing yet. The last two columns are
// not read for yes/no values and only fill the macro's fixed number of arguments. Stored text
// other than true, false, 1 or 0 counts as damaged and brings back true.
#define RV_KASSE_TAGESABRECHNUNGEN(X) \
    X(Tagesabrechnungen, B, cbs_bankomat, "cbs_bankomat", "checked", true, 0, 0) \
    X(Tagesabrechnungen, B, cbs_bar, "cbs_bar", "checked", true, 0, 0) \
    X(Tagesabrechnungen, B, cbs_kreditkarte, "cbs_kreditkarte", "checked", true, 0, 0) \
    X(Tagesabrechnungen, B, cbs_rechnung, "cbs_rechnung", "checked", true, 0, 0) \
    X(Tagesabrechnungen, B, cbs_scheck, "cbs_scheck", "checked", true, 0, 0) \
    X(Tagesabrechnungen, B, cbs_sonstiges, "cbs_sonstiges", "checked", true, 0, 0)
// The defaults span the whole day, from 00:00:00 to 23:59:59. The commas inside QTime(23, 59, 59)
// do not split the macro arguments because they stand in parentheses; a default with a bare comma
// would shift the columns behind it. The two times are checked separately when loaded, not against
// each other.
#define RV_KASSE_ARTIKELJOURNAL(X) \
    X(Artikeljournal, Z, ed_biszeit, "ed_biszeit", "time", QTime(23, 59, 59), 0, 0) \
    X(Artikeljournal, Z, ed_vonzeit, "ed_vonzeit", "time", QTime(0, 0, 0), 0, 0)
// One control can have several stored properties: sw_kassenbuch gives the keys
// "sw_kassenbuch.checked" and "sw_kassenbuch.enabled". The members need different names for that,
// hence the suffix on the second one. The two entry lists are single texts with one entry per
// line, so code that reads them has to split at the line break.
#define RV_KASSE_KASSENBUCH(X) \
    X(Kassenbuch, B, cb_barverkaeufe, "cb_barverkaeufe", "checked", true, 0, 0) \
    X(Kassenbuch, T, me_vorgangeinlagen, "me_vorgangeinlagen", "plainText", QStringLiteral("Anfangsbestand\nPrivateinlage\nEinzahlung\nDifferenzSollIst\nTrinkgeldAG\nTrinkgeldAN"), 0, 0) \
    X(Kassenbuch, T, me_vorgangentnahmen, "me_vorgangentnahmen", "plainText", QStringLiteral("Privatentnahme\nGeldtransit\nLohnzahlung\nAuszahlung\nDifferenzSollIst"), 0, 0) \
    X(Kassenbuch, B, sw_kassenbuch, "sw_kassenbuch", "checked", false, 0, 0) \
    X(Kassenbuch, B, sw_kassenbuch_Enabled, "sw_kassenbuch", "enabled", true, 0, 0) \
    X(Kassenbuch, B, cb_sollistabgleich, "cb_sollistabgleich", "checked", true, 0, 0) \
    X(Kassenbuch, B, cb_autoentnahme, "cb_autoentnahme", "checked", false, 0, 0)
// The time of day is kept as three whole numbers, each with its own range, so any combination that
// passes the check is a valid time. Each part also falls back alone: a stored hour of 24 with
// minute 30 and second 0 loads as 23:30:00, because only the hour returns to its default.
#define RV_KASSE_AUTOMATISATION(X) \
    X(Automatisation, I, ed_stunden, "ed_stunden", "value", 23, 0, 23) \
    X(Automatisation, I, ed_minuten, "ed_minuten", "value", 59, 0, 59) \
    X(Automatisation, I, ed_sekunden, "ed_sekunden", "value", 59, 0, 59) \
    X(Automatisation, B, cb_tagesabrechnungstarten, "cb_tagesabrechnungstarten", "checked", false, 0, 0) \
    X(Automatisation, B, cb_monatsabrechnungstarten, "cb_monatsabrechnungstarten", "checked", false, 0, 0) \
    X(Automatisation, T, ed_pdf_monatsabrechnung, "ed_pdf_monatsabrechnung", "text", QString(), 0, 0) \
    X(Automatisation, B, cb_autoshutdown, "cb_autoshutdown", "checked", false, 0, 0) \
    X(Automatisation, T, ed_pdf_artikeljournal, "ed_pdf_artikeljournal", "text", QString(), 0, 0) \
    X(Automatisation, B, cb_artikeljournalmonatstarten, "cb_artikeljournalmonatstarten", "checked", false, 0, 0) \
    X(Automatisation, B, cb_artikeljournaltaeglich, "cb_artikeljournaltaeglich", "checked", false, 0, 0) \
    X(Automatisation, B, cb_datenabanksichern, "cb_datenabanksichern", "checked", false, 0, 0) \
    X(Automatisation, T, ed_datenbanksichern, "ed_datenbanksichern", "text", QString(), 0, 0) \
    X(Automatisation, B, cb_rechnungenverschieben, "cb_rechnungenverschieben", "checked", false, 0, 0)
// Some numbers are kept as text here, such as ed_lagerort with "-17", so loading checks neither
// that they are numeric nor their range. Number and display name, for example "-17" and "kein
// Lagerort", are separate values, and nothing in this list keeps them in step: code that changes
// one has to change the other. The three barcode prefixes are not interchangeable, because
// SucheBarcode makes the price negative for the third.
#define RV_KASSE_EINSTELLUNGEN1(X) \
    X(Einstellungen1, T, ed_kassanummer, "ed_kassanummer", "text", QStringLiteral("1"), 0, 0) \
    X(Einstellungen1, B, cb_nachspeichernneuerbarverkauf, "cb_nachspeichernneuerbarverkauf", "checked", true, 0, 0) \
    X(Einstellungen1, B, cb_mengenaufaddieren, "cb_mengenaufaddieren", "checked", false, 0, 0) \
    X(Einstellungen1, I, rg_banknoten, "rg_banknoten", "itemIndex", 0, -1, 1) \
    X(Einstellungen1, B, cb_kundeneingabe, "cb_kundeneingabe", "checked", true, 0, 0) \
    X(Einstellungen1, B, cb_groesseanzeigen, "cb_groesseanzeigen", "checked", false, 0, 0) \
    X(Einstellungen1, B, cb_kundenerzwingen, "cb_kundenerzwingen", "checked", false, 0, 0) \
    X(Einstellungen1, T, ed_lagerort, "ed_lagerort", "text", QStringLiteral("-17"), 0, 0) \
    X(Einstellungen1, T, cb_lagerort, "cb_lagerort", "currentText", QStringLiteral("kein Lagerort"), 0, 0) \
    X(Einstellungen1, B, cb_ausserhausverkauf, "cb_ausserhausverkauf", "checked", false, 0, 0) \
    X(Einstellungen1, I, cb_mwstausserhaus, "cb_mwstausserhaus", "currentIndex", 1, 0, 3) \
    X(Einstellungen1, B, cb_kundemerken, "cb_kundemerken", "checked", false, 0, 0) \
    X(Einstellungen1, T, ed_kunde_bv_merken, "ed_kunde_bv_merken", "text", QStringLiteral("0"), 0, 0) \
    X(Einstellungen1, T, ed_kunde_bv_name_merken, "ed_kunde_bv_name_merken", "text", QStringLiteral("Einmalkunde"), 0, 0) \
    X(Einstellungen1, B, sw_ausserhaus_merken, "sw_ausserhaus_merken", "checked", false, 0, 0) \
    X(Einstellungen1, B, cb_ausserhausmerken, "cb_ausserhausmerken", "checked", false, 0, 0) \
    X(Einstellungen1, B, cb_statistik, "cb_statistik", "checked", true, 0, 0) \
    X(Einstellungen1, B, cb_anfangsbestandaussollbestanduebertragen, "cb_anfangsbestandaussollbestanduebertragen", "checked", false, 0, 0) \
    X(Einstellungen1, T, ed_prefixbarcode1, "ed_prefixbarcode1", "text", QString(), 0, 0) \
    X(Einstellungen1, T, ed_prefixbarcode2, "ed_prefixbarcode2", "text", QString(), 0, 0) \
    X(Einstellungen1, T, ed_prefixbarcode3, "ed_prefixbarcode3", "text", QString(), 0, 0) \
    X(Einstellungen1, B, cb_nullpreise, "cb_nullpreise", "checked", false, 0, 0) \
    X(Einstellungen1, B, cb_ean13gesamtbetragandrucken, "cb_ean13gesamtbetragandrucken", "checked", false, 0, 0)
// Values with currentIndex or itemIndex store the position in a selection, not its text.
// Reordering or inserting entries in such a control therefore changes what an already stored
// number selects, and a longer selection needs a higher maximum here. For cb_comport the range -1
// to 19 covers twenty positions and Qt's -1 for no selection. The four ed_esc values are text, so
// any string passes when loaded.
#define RV_KASSE_EINSTELLUNGEN2(X) \
    X(Einstellungen2, B, cb_sperre, "cb_sperre", "checked", false, 0, 0) \
    X(Einstellungen2, B, cb_kassenladeoeffnen, "cb_kassenladeoeffnen", "checked", false, 0, 0) \
    X(Einstellungen2, T, ed_signalkassenlade, "ed_signalkassenlade", "text", QStringLiteral("A"), 0, 0) \
    X(Einstellungen2, I, cb_comport, "cb_comport", "currentIndex", 0, -1, 19) \
    X(Einstellungen2, B, cb_shutdown, "cb_shutdown", "checked", true, 0, 0) \
    X(Einstellungen2, T, ed_tagesabrechnungen_pdf, "ed_tagesabrechnungen_pdf", "text", QString(), 0, 0) \
    X(Einstellungen2, T, ed_esc1, "ed_esc1", "text", QStringLiteral("112"), 0, 0) \
    X(Einstellungen2, T, ed_esc2, "ed_esc2", "text", QStringLiteral("0"), 0, 0) \
    X(Einstellungen2, T, ed_esc3, "ed_esc3", "text", QStringLiteral("55"), 0, 0) \
    X(Einstellungen2, T, ed_esc4, "ed_esc4", "text", QStringLiteral("255"), 0, 0) \
    X(Einstellungen2, B, cb_kassaoeffnen_esc, "cb_kassaoeffnen_esc", "checked", false, 0, 0) \
    X(Einstellungen2, B, cb_beistuecklistemengeeins, "cb_beistuecklistemengeeins", "checked", false, 0, 0) \
    X(Einstellungen2, B, cb_tagesabrechnungdruckenauto, "cb_tagesabrechnungdruckenauto", "checked", false, 0, 0) \
    X(Einstellungen2, B, cb_tagesabrechnungtransaktion, "cb_tagesabrechnungtransaktion", "checked", false, 0, 0) \
    X(Einstellungen2, I, rg_schaltknopfwahl, "rg_schaltknopfwahl", "itemIndex", 1, -1, 1)
// Produces the two values of one numbered employee slot. The number is pasted into the member name
// and appended to the control name: 7 gives the members ed_a7 and ed_nra7 with the keys
// "ed_a7.currentText" and "ed_nra7.text". An empty slot is the pair "kein Angestellter" and "-1",
// and both have to be reset together.
#define RV_KASSE_ANGESTELLTER(X, n) \
    X(Einstellungen3, T, ed_a##n, "ed_a" #n, "currentText", QStringLiteral("kein Angestellter"), 0, 0) \
    X(Einstellungen3, T, ed_nra##n, "ed_nra" #n, "text", QStringLiteral("-1"), 0, 0)
// The eighteen slots expand to 36 separate members, not an array, so code that goes through them
// by number needs its own mapping or the table. Ranges refuse and do not clamp: a stored
// ed_schriftgroesse of 40 loads as the default 10, not as the maximum 30.
#define RV_KASSE_EINSTELLUNGEN3(X) \
    X(Einstellungen3, B, cb_schnellanmeldung, "cb_schnellanmeldung", "checked", false, 0, 0) \
    RV_KASSE_ANGESTELLTER(X, 1) RV_KASSE_ANGESTELLTER(X, 2) RV_KASSE_ANGESTELLTER(X, 3) RV_KASSE_ANGESTELLTER(X, 4) \
    RV_KASSE_ANGESTELLTER(X, 5) RV_KASSE_ANGESTELLTER(X, 6) RV_KASSE_ANGESTELLTER(X, 7) RV_KASSE_ANGESTELLTER(X, 8) \
    RV_KASSE_ANGESTELLTER(X, 9) RV_KASSE_ANGESTELLTER(X, 10) RV_KASSE_ANGESTELLTER(X, 11) RV_KASSE_ANGESTELLTER(X, 12) \
    RV_KASSE_ANGESTELLTER(X, 13) RV_KASSE_ANGESTELLTER(X, 14) RV_KASSE_ANGESTELLTER(X, 15) RV_KASSE_ANGESTELLTER(X, 16) \
    RV_KASSE_ANGESTELLTER(X, 17) RV_KASSE_ANGESTELLTER(X, 18) \
    X(Einstellungen3, B, cb_steuerbefreiteArtikelBeruecksichtigen, "cb_steuerbefreiteArtikelBeruecksichtigen", "checked", false, 0, 0) \
    X(Einstellungen3, B, cb_argr_scrollbegraenzer, "cb_argr_scrollbegraenzer", "checked", true, 0, 0) \
    X(Einstellungen3, I, rg_tagesabrechnungsdatum, "rg_tagesabrechnungsdatum", "itemIndex", 0, -1, 2) \
    X(Einstellungen3, B, cb_bondrucktagesabrechnungen, "cb_bondrucktagesabrechnungen", "checked", false, 0, 0) \
    X(Einstellungen3, B, cb_artikeljournalnurgruppensumme, "cb_artikeljournalnurgruppensumme", "checked", false, 0, 0) \
    X(Einstellungen3, B, cb_kundenfilterartikeljournal, "cb_kundenfilterartikeljournal", "checked", false, 0, 0) \
    X(Einstellungen3, B, cb_rabattpositionen, "cb_rabattpositionen", "checked", false, 0, 0) \
    X(Einstellungen3, B, cb_artikelbilder, "cb_artikelbilder", "checked", true, 0, 0) \
    X(Einstellungen3, B, cb_nettorechnungwahl, "cb_nettorechnungwahl", "checked", false, 0, 0) \
    X(Einstellungen3, I, ed_schriftgroesse, "ed_schriftgroesse", "value", 10, 8, 30) \
    X(Einstellungen3, B, cb_alletagesabrechnungenanzeigen, "cb_alletagesabrechnungenanzeigen", "checked", true, 0, 0)
// Printer, paper and feed are stored as the text shown, so a changed order in the selection does
// not move the choice, unlike the index values. ed_anzahl_bons may be 0; a stored 100 is refused
// and loads as 1. ed_umrechnungzw is the only decimal in the whole list, and its 0, 0 is not a
// range: any finite number passes, zero and negative ones included.
#define RV_KASSE_BONDRUCKER(X) \
    X(BonDrucker, T, ed_cutter, "ed_cutter", "text", QString(), 0, 0) \
    X(BonDrucker, T, ed_firma, "ed_firma", "text", QStringLiteral("Musterfirma"), 0, 0) \
    X(BonDrucker, T, ed_floskel1, "ed_floskel1", "text", QStringLiteral("Vielen Dank für Ihren Einkauf!"), 0, 0) \
    X(BonDrucker, T, ed_floskel2, "ed_floskel2", "text", QStringLiteral("Auf Wiedersehen"), 0, 0) \
    X(BonDrucker, I, ed_linksx, "ed_linksx", "value", 0, 0, 1000) \
    X(BonDrucker, T, ed_ort, "ed_ort", "text", QStringLiteral("1234 Musterort"), 0, 0) \
    X(BonDrucker, T, ed_strasse, "ed_strasse", "text", QStringLiteral("Musterstraße 1"), 0, 0) \
    X(BonDrucker, T, ed_telefon, "ed_telefon", "text", QStringLiteral("Tel.: 01234 56789"), 0, 0) \
    X(BonDrucker, I, rg_impuls, "rg_impuls", "itemIndex", 0, -1, 1) \
    X(BonDrucker, T, ed_kassaoeffnen, "ed_kassaoeffnen", "text", QString(), 0, 0) \
    X(BonDrucker, B, cb_abschneiden, "cb_abschneiden", "checked", false, 0, 0) \
    X(BonDrucker, T, cb_drucker, "cb_drucker", "currentText", QStringLiteral("Default"), 0, 0) \
    X(BonDrucker, B, cb_epsondrucker, "cb_epsondrucker", "checked", false, 0, 0) \
    X(BonDrucker, B, cb_firma, "cb_firma", "checked", true, 0, 0) \
    X(BonDrucker, B, cb_floskel, "cb_floskel", "checked", true, 0, 0) \
    X(BonDrucker, B, cb_ort, "cb_ort", "checked", true, 0, 0) \
    X(BonDrucker, T, cb_papier, "cb_papier", "currentText", QStringLiteral("Custom"), 0, 0) \
    X(BonDrucker, B, cb_registrierkassa, "cb_registrierkassa", "checked", false, 0, 0) \
    X(BonDrucker, B, cb_strasse, "cb_strasse", "checked", true, 0, 0) \
    X(BonDrucker, B, cb_telefon, "cb_telefon", "checked", true, 0, 0) \
    X(BonDrucker, T, cb_zufuhr, "cb_zufuhr", "currentText", QStringLiteral("Default"), 0, 0) \
    X(BonDrucker, I, ed_kopfx, "ed_kopfx", "value", 0, 0, 1000) \
    X(BonDrucker, I, ed_fussx, "ed_fussx", "value", 0, 0, 1000) \
    X(BonDrucker, T, ed_firmennummer, "ed_firmennummer", "text", QString(), 0, 0) \
    X(BonDrucker, B, cb_firmennummer, "cb_firmennummer", "checked", false, 0, 0) \
    X(BonDrucker, B, cb_groesseandrucken, "cb_groesseandrucken", "checked", false, 0, 0) \
    X(BonDrucker, I, ed_anzahl_bons, "ed_anzahl_bons", "value", 1, 0, 99) \
    X(BonDrucker, F, ed_umrechnungzw, "ed_umrechnungzw", "value", 1.0, 0, 0) \
    X(BonDrucker, T, ed_kuerzelzw, "ed_kuerzelzw", "text", QString(), 0, 0) \
    X(BonDrucker, B, cb_zweitwaehrung, "cb_zweitwaehrung", "checked", false, 0, 0) \
    X(BonDrucker, T, cb_druckera4, "cb_druckera4", "currentText", QStringLiteral("Default"), 0, 0) \
    X(BonDrucker, T, cb_papiera4, "cb_papiera4", "currentText", QStringLiteral("Custom"), 0, 0) \
    X(BonDrucker, T, cb_zufuhra4, "cb_zufuhra4", "currentText", QStringLiteral("Default"), 0, 0) \
    X(BonDrucker, I, ed_anzahl_a4, "ed_anzahl_a4", "value", 1, 0, 99) \
    X(BonDrucker, B, cb_abfragen, "cb_abfragen", "checked", false, 0, 0) \
    X(BonDrucker, B, cb_barcode, "cb_barcode", "checked", false, 0, 0) \
    X(BonDrucker, B, cb_druckerauswahl, "cb_druckerauswahl", "checked", false, 0, 0) \
    X(BonDrucker, T, ed_gutschrifttext, "ed_gutschrifttext", "text", QString(), 0, 0)
// The serial port values are positions in their selections, not the rates or bit counts
// themselves: the 6 of ed_baude2 picks the seventh entry. The spaces around the default of
// ed_display1 are part of the text and survive loading, since text is not trimmed. se_display
// starts at 1, so a stored 0 is refused and 60 is loaded.
#define RV_KASSE_KUNDENDISPLAY(X) \
    X(Kundendisplay, T, cb_drucker_kd, "cb_drucker_kd", "currentText", QStringLiteral("Default"), 0, 0) \
    X(Kundendisplay, T, cb_papier_kd, "cb_papier_kd", "currentText", QStringLiteral("Custom"), 0, 0) \
    X(Kundendisplay, T, cb_zufuhr_kd, "cb_zufuhr_kd", "currentText", QStringLiteral("Default"), 0, 0) \
    X(Kundendisplay, B, sw_display, "sw_display", "checked", false, 0, 0) \
    X(Kundendisplay, B, cb_glancetronkundendisplayverwenden, "cb_glancetronkundendisplayverwenden", "checked", false, 0, 0) \
    X(Kundendisplay, I, cb_glancetroncomport, "cb_glancetroncomport", "currentIndex", 0, -1, 19) \
    X(Kundendisplay, B, cb_epsonanglancetron, "cb_epsonanglancetron", "checked", false, 0, 0) \
    X(Kundendisplay, I, ed_baude2, "ed_baude2", "currentIndex", 6, -1, 12) \
    X(Kundendisplay, I, ed_databits2, "ed_databits2", "currentIndex", 3, -1, 3) \
    X(Kundendisplay, I, ed_flowcontrol2, "ed_flowcontrol2", "currentIndex", 0, -1, 2) \
    X(Kundendisplay, I, ed_parity2, "ed_parity2", "currentIndex", 0, -1, 4) \
    X(Kundendisplay, I, ed_stopbits2, "ed_stopbits2", "currentIndex", 0, -1, 2) \
    X(Kundendisplay, T, ed_cursor, "ed_cursor", "text", QStringLiteral("48"), 0, 0) \
    X(Kundendisplay, B, cb_glancetroncursor, "cb_glancetroncursor", "checked", false, 0, 0) \
    X(Kundendisplay, I, se_display, "se_display", "value", 60, 1, 1200) \
    X(Kundendisplay, B, cb_displaywelcome, "cb_displaywelcome", "checked", false, 0, 0) \
    X(Kundendisplay, T, ed_display1, "ed_display1", "text", QStringLiteral("       Willkommen      "), 0, 0) \
    X(Kundendisplay, T, ed_display2, "ed_display2", "text", QString(), 0, 0)
// For the G lines the fifth column is the complete key in the secret store, so changing it cuts
// the till off from a secret already stored under the old key. These lines do not appear in the
// settings file. The two dates start as null dates, are written as empty text and come back as
// null without being reported as damaged.
#define RV_KASSE_KASSENSICHV(X) \
    X(KassenSichV, B, sw_kassensichv, "sw_kassensichv", "checked", false, 0, 0) \
    X(KassenSichV, G, ed_pin, "ed_pin", "Barverkauf/TsePin", QString(), 0, 0) \
    X(KassenSichV, G, ed_puk, "ed_puk", "Barverkauf/TsePuk", QString(), 0, 0) \
    X(KassenSichV, G, ed_passwort, "ed_passwort", "Barverkauf/TsePasswort", QString(), 0, 0) \
    X(KassenSichV, T, ed_kassenID2, "ed_kassenID2", "text", QStringLiteral("KASSE1"), 0, 0) \
    X(KassenSichV, G, ed_zeitpin, "ed_zeitpin", "Barverkauf/TseZeitPin", QString(), 0, 0) \
    X(KassenSichV, T, ed_laufwerk, "ed_laufwerk", "text", QString(), 0, 0) \
    X(KassenSichV, I, tb_qrcode2, "tb_qrcode2", "value", 2, 1, 4) \
    X(KassenSichV, I, cb_errorlevel, "cb_errorlevel", "currentIndex", 1, -1, 3) \
    X(KassenSichV, B, cb_zeitaktualisieren, "cb_zeitaktualisieren", "checked", true, 0, 0) \
    X(KassenSichV, I, ed_zeitaktualisieren, "ed_zeitaktualisieren", "value", 360000, 1, 360000) \
    X(KassenSichV, B, cb_fehlfunktionaufrechnung, "cb_fehlfunktionaufrechnung", "checked", false, 0, 0) \
    X(KassenSichV, I, ed_algorithmus, "ed_algorithmus", "currentIndex", 0, -1, 4) \
    X(KassenSichV, T, ed_tar, "ed_tar", "text", QString(), 0, 0) \
    X(KassenSichV, T, ed_dsfinv, "ed_dsfinv", "text", QString(), 0, 0) \
    X(KassenSichV, D, ed_dsfinv_bis, "ed_dsfinv_bis", "date", QDate(), 0, 0) \
    X(KassenSichV, D, ed_dsfinv_von, "ed_dsfinv_von", "date", QDate(), 0, 0)
// A store key consists of control and property without the page, so control names must differ
// between pages: ed_kassenID and tb_qrcode here, ed_kassenID2 and tb_qrcode2 on the KassenSichV
// page. With equal names and properties two members would share one stored value, and the row
// written last would win.
#define RV_KASSE_RKSV(X) \
    X(Rksv, I, rg_qrcodetext, "rg_qrcodetext", "itemIndex", 0, -1, 1) \
    X(Rksv, G, ed_benutzerschluessel, "ed_benutzerschluessel", "Barverkauf/RksvAesSchluessel", QString(), 0, 0) \
    X(Rksv, T, ed_zertifikatseriennummer, "ed_zertifikatseriennummer", "text", QString(), 0, 0) \
    X(Rksv, B, ed_kassenID_Enabled, "ed_kassenID", "enabled", true, 0, 0) \
    X(Rksv, T, ed_zda, "ed_zda", "text", QString(), 0, 0) \
    X(Rksv, T, ed_zertifikatseriennummerhex, "ed_zertifikatseriennummerhex", "text", QString(), 0, 0) \
    X(Rksv, I, tb_qrcode, "tb_qrcode", "value", 2, 1, 4) \
    X(Rksv, B, sw_rksv2017, "sw_rksv2017", "checked", false, 0, 0) \
    X(Rksv, T, ed_kassenID, "ed_kassenID", "text", QStringLiteral("KASSE1"), 0, 0)
// A page with a single value still needs its own list, because the struct members and
// RV_KASSE_ALLE are both put together page by page.
#define RV_KASSE_BARCODESCANNER(X) \
    X(BarcodeScanner, B, sw_scanner, "sw_scanner", "checked", false, 0, 0)
// ed_PortTerminal is text, while TKartenzahlung takes the port as a number, so whoever fills the
// request converts it and deals with text that is not numeric. Likewise cb_zahlterminalcom is a
// position from 0 to 19, whereas the request names the serial port as text.
#define RV_KASSE_ZAHLUNGSTERMINAL(X) \
    X(Zahlungsterminal, B, sw_terminal_zvt, "sw_terminal_zvt", "checked", false, 0, 0) \
    X(Zahlungsterminal, T, ed_IPTerminal, "ed_IPTerminal", "text", QStringLiteral("192.168.0.100"), 0, 0) \
    X(Zahlungsterminal, T, ed_PortTerminal, "ed_PortTerminal", "text", QStringLiteral("22000"), 0, 0) \
    X(Zahlungsterminal, I, rg_zahlterminalsetting, "rg_zahlterminalsetting", "itemIndex", 0, -1, 1) \
    X(Zahlungsterminal, I, cb_zahlterminalcom, "cb_zahlterminalcom", "currentIndex", 0, -1, 19) \
    X(Zahlungsterminal, B, cb_kassenschnitt, "cb_kassenschnitt", "checked", false, 0, 0) \
    X(Zahlungsterminal, B, cb_zusaetzlicherTerminaldruck, "cb_zusaetzlicherTerminaldruck", "checked", false, 0, 0)
// ed_gewichtdividieren starts at 1, so a stored 0 is refused and 1000 is loaded; lowering that
// bound would let a zero through to the code using it. The positions and lengths do accept 0. The
// ranges apply only when stored values are read: assigning a member directly is not checked.
#define RV_KASSE_WAAGEN(X) \
    X(Waagen, B, cb_waageverwenden, "cb_waageverwenden", "checked", false, 0, 0) \
    X(Waagen, I, ed_zeichenposition1, "ed_zeichenposition1", "value", 1, 0, 1000) \
    X(Waagen, T, ed_ascii1, "ed_ascii1", "text", QString(), 0, 0) \
    X(Waagen, B, cb_aufzeichenpruefen, "cb_aufzeichenpruefen", "checked", false, 0, 0) \
    X(Waagen, I, ed_gewichtabposition, "ed_gewichtabposition", "value", 1, 0, 1000) \
    X(Waagen, I, ed_gewichtlaenge, "ed_gewichtlaenge", "value", 6, 0, 1000) \
    X(Waagen, I, ed_gewichtdividieren, "ed_gewichtdividieren", "value", 1000, 1, 1000000) \
    X(Waagen, T, ed_einheit, "ed_einheit", "text", QStringLiteral("KG"), 0, 0) \
    X(Waagen, I, ed_wartezeit, "ed_wartezeit", "value", 500, 0, 60000) \
    X(Waagen, I, ed_zeichenposition2, "ed_zeichenposition2", "value", 1, 0, 1000) \
    X(Waagen, T, ed_ascii2, "ed_ascii2", "text", QString(), 0, 0) \
    X(Waagen, B, cb_mengedreinachkomma, "cb_mengedreinachkomma", "checked", false, 0, 0) \
    X(Waagen, T, ed_waagenid, "ed_waagenid", "text", QString(), 0, 0) \
    X(Waagen, I, ed_waageprotokoll, "ed_waageprotokoll", "currentIndex", 0, -1, 1)
// The suffix _ti keeps these printer keys apart from those of the BonDrucker page and from the _kd
// ones of the customer display, which use the same properties.
#define RV_KASSE_TICKETVERKAUF(X) \
    X(Ticketverkauf, T, cb_drucker_ti, "cb_drucker_ti", "currentText", QStringLiteral("Default"), 0, 0) \
    X(Ticketverkauf, T, cb_papier_ti, "cb_papier_ti", "currentText", QStringLiteral("Custom"), 0, 0) \
    X(Ticketverkauf, T, cb_zufuhr_ti, "cb_zufuhr_ti", "currentText", QStringLiteral("Default"), 0, 0) \
    X(Ticketverkauf, I, ed_anzahl_tickets, "ed_anzahl_tickets", "value", 1, 0, 99) \
    X(Ticketverkauf, B, cb_ticketdruck, "cb_ticketdruck", "checked", false, 0, 0)
// ed_monitor accepts 1 to 20, so a stored 0 is refused and loads as 2.
#define RV_KASSE_KUNDENMONITOR(X) \
    X(Kundenmonitor, B, sw_kundenmonitor, "sw_kundenmonitor", "checked", false, 0, 0) \
    X(Kundenmonitor, I, ed_monitor, "ed_monitor", "value", 2, 1, 20) \
    X(Kundenmonitor, B, cb_bildershowverwenden, "cb_bildershowverwenden", "checked", false, 0, 0) \
    X(Kundenmonitor, I, se_kundenmonitor, "se_kundenmonitor", "value", 60, 1, 1200) \
    X(Kundenmonitor, I, rg_monitoranzeigeauswahl, "rg_monitoranzeigeauswahl", "itemIndex", 0, -1, 1)
// Only the password goes to the secret store; user and terminal ID are written to the settings
// store as ordinary text. Saving this page therefore needs both SpeichereKassenEinstellungen and
// SpeichereKassenGeheimnisse.
#define RV_KASSE_GLOBALPAYMENT(X) \
    X(GlobalPayment, B, sw_globalpayment, "sw_globalpayment", "checked", false, 0, 0) \
    X(GlobalPayment, T, ed_GPBenutzer, "ed_GPBenutzer", "text", QString(), 0, 0) \
    X(GlobalPayment, G, ed_GPPasswort, "ed_GPPasswort", "Barverkauf/GPPasswort", QString(), 0, 0) \
    X(GlobalPayment, T, ed_GPTerminalID, "ed_GPTerminalID", "text", QString(), 0, 0)

// Applies the macro X to each line of each page, and the order here becomes the order of the
// table. A page list left out here could still have its struct in TKassenEinstellungen and would
// compile, but its values would stay at their defaults, neither loaded nor saved.
#define RV_KASSE_ALLE(X) \
    RV_KASSE_FORM(X) RV_KASSE_BARVERKAUF(X) RV_KASSE_TAGESABRECHNUNGEN(X) RV_KASSE_ARTIKELJOURNAL(X) \
    RV_KASSE_KASSENBUCH(X) RV_KASSE_AUTOMATISATION(X) RV_KASSE_EINSTELLUNGEN1(X) RV_KASSE_EINSTELLUNGEN2(X) \
    RV_KASSE_EINSTELLUNGEN3(X) RV_KASSE_BONDRUCKER(X) RV_KASSE_KUNDENDISPLAY(X) RV_KASSE_KASSENSICHV(X) \
    RV_KASSE_RKSV(X) RV_KASSE_BARCODESCANNER(X) RV_KASSE_ZAHLUNGSTERMINAL(X) RV_KASSE_WAAGEN(X) \
    RV_KASSE_TICKETVERKAUF(X) RV_KASSE_KUNDENMONITOR(X) RV_KASSE_GLOBALPAYMENT(X)

// The C++ type for each kind letter, found by pasting the letter onto RV_KASSE_TYP_. A new kind
// needs a line here, a value in TEinstellungsArt, a case in ArtVon and a branch in
// PruefeGespeichertenWert; without the case in ArtVon it would be treated as text.
#define RV_KASSE_TYP_B bool
#define RV_KASSE_TYP_I int
#define RV_KASSE_TYP_F double
#define RV_KASSE_TYP_T QString
#define RV_KASSE_TYP_Z QTime
#define RV_KASSE_TYP_D QDate
// A secret has the same type as ordinary text, so only the kind in the table tells them apart.
#define RV_KASSE_TYP_G QString
// Uses only kind, name and default of a list line. The ed_wartezeit line of the Waagen page
// becomes "int ed_wartezeit = 500;", so a freshly created object already holds the defaults, and
// loading can simply skip keys that are absent.
#define RV_KASSE_MITGLIED(seite, art, name, steuerelement, eigenschaft, standard, min, max) \
    RV_KASSE_TYP_##art name = standard;
// clang-format on

struct TKassenEinstellungen {
    // The page structs have no type names, so functions take the whole TKassenEinstellungen and
    // not a single page. The object is a plain value: a copy taken before editing can serve as
    // `bisher` when the secrets are saved.
    struct { RV_KASSE_FORM(RV_KASSE_MITGLIED) } Form;
    struct { RV_KASSE_BARVERKAUF(RV_KASSE_MITGLIED) } Barverkauf;
    struct { RV_KASSE_TAGESABRECHNUNGEN(RV_KASSE_MITGLIED) } Tagesabrechnungen;
    struct { RV_KASSE_ARTIKELJOURNAL(RV_KASSE_MITGLIED) } Artikeljournal;
    struct { RV_KASSE_KASSENBUCH(RV_KASSE_MITGLIED) } Kassenbuch;
    struct { RV_KASSE_AUTOMATISATION(RV_KASSE_MITGLIED) } Automatisation;
    struct { RV_KASSE_EINSTELLUNGEN1(RV_KASSE_MITGLIED) } Einstellungen1;
    struct { RV_KASSE_EINSTELLUNGEN2(RV_KASSE_MITGLIED) } Einstellungen2;
    struct { RV_KASSE_EINSTELLUNGEN3(RV_KASSE_MITGLIED) } Einstellungen3;
    struct { RV_KASSE_BONDRUCKER(RV_KASSE_MITGLIED) } BonDrucker;
    struct { RV_KASSE_KUNDENDISPLAY(RV_KASSE_MITGLIED) } Kundendisplay;
    // The secrets are held here as readable text once loaded, so printing or logging this object's
    // members would expose them.
    struct { RV_KASSE_KASSENSICHV(RV_KASSE_MITGLIED) } KassenSichV;
    struct { RV_KASSE_RKSV(RV_KASSE_MITGLIED) } Rksv;
    struct { RV_KASSE_BARCODESCANNER(RV_KASSE_MITGLIED) } BarcodeScanner;
    struct { RV_KASSE_ZAHLUNGSTERMINAL(RV_KASSE_MITGLIED) } Zahlungsterminal;
    struct { RV_KASSE_WAAGEN(RV_KASSE_MITGLIED) } Waagen;
    struct { RV_KASSE_TICKETVERKAUF(RV_KASSE_MITGLIED) } Ticketverkauf;
    struct { RV_KASSE_KUNDENMONITOR(RV_KASSE_MITGLIED) } Kundenmonitor;
    struct { RV_KASSE_GLOBALPAYMENT(RV_KASSE_MITGLIED) } GlobalPayment;
};

// ---- The list of stored values ----------------------------------------------------------------------------

enum class TEinstellungsArt { JaNein, Ganzzahl, Dezimal, Text, Zeit, Datum, Geheim };

// One row of the table: where a value is stored, how it is checked and how to reach its member.
// The row holds no settings object itself; Lesen and Schreiben receive one, so the same row serves
// the old and the new state in a comparison.
struct TKassenEinstellung {
    // Not part of the store key, so moving a value to another page keeps what is already stored.
    QString Seite;          // "Einstellungen1"
    // Has no initial value, so a row built by hand must set it.
    TEinstellungsArt Art;
    QString Steuerelement;  // "cb_kundeneingabe"
    QString Eigenschaft;    // the Qt property ("checked"); for a secret its key in the secret store
    // Carries the C++ type of its kind. Loading uses it only as the fallback for secrets; the
    // other kinds get their default from the member declaration, which comes from the same list
    // column.
    QVariant Standard;
    // Both bounds are inclusive and are checked for Ganzzahl only. The other kinds carry 0, 0
    // without meaning.
    int Min = 0, Max = 0;   // whole numbers: the range of a valid stored value
    std::function<QVariant(const TKassenEinstellungen&)> Lesen;
    // Converts the variant to the member's type without any check. A value from the store
    // therefore has to pass PruefeGespeichertenWert first; one that cannot be converted would
    // silently become the type's empty value, such as 0 or false.
    std::function<void(TKassenEinstellungen&, const QVariant&)> Schreiben;
    // The key in the settings store: "cb_kundeneingabe.checked" (the form storages' own form).
    QString Schluessel() const { return Steuerelement + QLatin1Char('.') + Eigenschaft; }
};
// Returns the one shared table, in the order of RV_KASSE_ALLE. Loading and saving rely on the
// row's kind to leave secrets out of the settings store, and other code looping over the table has
// to make the same distinction.
const QList<TKassenEinstellung>& KassenEinstellungsListe();

// The section of the till in the settings store (the holder of the tills' printer settings reads it too).
inline const QString kKassenSektion = QStringLiteral("Tfrm_barverkauf");

// A stored value in the store's own form, or nothing when it does not fit its kind or range.
std::optional<QVariant> PruefeGespeichertenWert(const TKassenEinstellung& e, const QVariant& gespeichert);

// Reads the till's values from the store (and the secret store). A value that does not fit its kind or range
// takes its default and the activity log gets a line naming it; `beschaedigt` receives the keys.
TKassenEinstellungen LadeKassenEinstellungen(QSettings& store, QStringList* beschaedigt = nullptr);
// Writes every value except the secrets and syncs the store.
void SpeichereKassenEinstellungen(QSettings& store, const TKassenEinstellungen& e);
// Writes the secrets that differ from `bisher` into the secret store; false when one could not be kept.
bool SpeichereKassenGeheimnisse(const TKassenEinstellungen& e, const TKassenEinstellungen& bisher);
// Registers the keys and stored values of the till's secrets, so their values never reach a log.
void RegisterKassenGeheimnisse();
// The form's side, which puts the values into the controls and reads them back, is kasseneinstellungenbindung.h.
