#!/usr/bin/env python3
"""Generates src/core/schema_tables.cpp from the table and column index.

Developer tool, not run at build time. It works in two steps, so a clone builds and tests without the
shared folder beside it:
    python3 tools/schema/gen_schema_tables.py --index ../shared/schema-index.md   # read the index into
                                                      # tools/schema/tabellenindex.txt (types and defaults)
    python3 tools/schema/gen_schema_tables.py > src/core/data/schema_tables.cpp  # apply the decisions below
    python3 tools/schema/gen_schema_tables.py --review        # one line a column
    python3 tools/schema/gen_schema_tables.py --check         # the committed file is current (a test)
    python3 tools/schema/gen_schema_tables.py --check-index   # tabellenindex.txt is what the shared index
                                                              # gives (a test; 77, skipped, without it)
When the shared index changes, run the first two lines and review the diff.

The index lists each column with the types the different descriptions give it. This script picks one
Access type per column by fixed rules (memo, then date-time, then floating point, then integer - the
wider one when both widths are named -, then text with the widest width named, 255 when none is), reads
stated defaults, and applies the hand-made decisions below (keys, indexes, types the index leaves open,
defaults of new rows, tables of the program that the index does not list). Runs of columns ("Menge1" ..
"Menge30") are expanded. Review the diff of the output.
"""
import os
import re
import sys

# --- hand-made decisions --------------------------------------------------------------------------

# Primary keys: only where the rows are unique by design (MAX+1 ids, numbers typed as keys, one row per
# firm and period). Tables whose "key" is not unique in practice (templates, text blocks) get none.
KEYS = {
    'AngeboteVorlagen': ['ID_Artikelposition'],
    'Angebotsnummern': ['Firma', 'Periode'],
    'Angebotspositionen': ['ID_Artikelpositionen'],
    'Angestellte': ['ID_Ang'],
    'Artikelgruppen': ['Artikelgruppe'],
    ('Artikelpositionen', 'local'): ['ID_Artikelposition'],
    ('Artikelpositionen', 'main'): ['ID_Artikelpositionen'],
    'ArtikelpositionenVorschau': ['ID_Artikelpositionen'],
    'ArtikelpositionMerken': ['ID_Artikelposition'],
    'Artikelstamm': ['Artikel'],
    'Artikelstatistik': ['Firma', 'Artikel', 'Jahr', 'Monat'],
    'AuftragsNummern': ['Firma', 'Periode'],
    'Ausgaben': ['ID'],
    'Barverkaeufe': ['ID_Barverkaufspositionen'],
    'BarverkaeufeGastro': ['ID_Barverkaufspositionen'],
    'BarverkaufNummern': ['Firma', 'Periode'],
    'BarverkaufNummernGastro': ['Firma', 'Periode'],
    'BestellNummern': ['Firma', 'Periode'],
    'Bestellungen': ['ID_Bestellpositionen'],
    'BestellungenVorschau': ['ID_Bestellpositionen'],
    'DruckAuftraege': ['ID'],
    'Firmenstamm': ['Firma'],
    'GastroBonDrucke': ['ID'],
    'GastroAutomatik': ['Firma', 'Kassa', 'Aufgabe', 'Tag'],
    'GastroTseOffen': ['ID'],
    'TseJournal': ['ID'],
    'TseBelegabbrueche': ['ID'],
    'TseBestellungen': ['ID'],
    'OnlineBestellungen': ['ID'],
    'PinFehlversuche': ['Arbeitsplatz', 'Wer'],
    'Kassenidentitaeten': ['Kassenart', 'Kassa'],
    'Kassenplaetze': ['Kassenart', 'Kassa'],
    'Schreibsperren': ['Sperre'],
    'Sperrnamen': ['Sperre'],
    'GastroObjekte': ['Tischnummer'],
    'GastroObjektTypen': ['ID_TypNr'],
    'Groessenschemas': ['ID_GS'],
    'KassenbuchGastro': ['Firma', 'ID_Kassenbuch'],
    'KassenbuchShop': ['Firma', 'ID_Kassenbuch'],
    'Kundenbriefe': ['ID_KB'],
    'Kundengruppen': ['Kundengruppe'],
    'Kundenstamm': ['Firma', 'Kunde'],
    'Kundenstatistik': ['Firma', 'Kunde', 'Jahr', 'Monat'],
    'Laender': ['Land'],
    'LagerChronologie': ['ID'],
    'Lagerorte': ['LagerortID'],
    'Lagerstamm': ['LagerortID', 'Artikel'],
    'Lieferanten': ['Lieferant'],
    'Preiskalkulationen': ['Preiskalkulation'],
    'LieferscheinNummern': ['Firma', 'Periode'],
    'RechnungsNummern': ['Firma', 'Periode'],
    'RechnungsNummernIntern': ['Firma', 'Periode'],
    'Rechte': ['Benutzer'],
    'Sammelfakturen': ['Sammelfaktura'],
    'Versandarten': ['Versandart'],
    'Zahlungsarten': ['Zahlungsart'],
}

# Secondary indexes where rows are looked up or purged by other columns. Kept few: every index costs on
# each save of a receipt or document. A column written "Name:ci" is indexed for a prefix search that
# ignores letter case (core/data/schema.h, CaseBlindPrefixCondition). The master grids read windows of
# rows in the order "sort field, key", so their sort indexes end with the key. An index whose first entry
# is 'UNIQUE' is a unique key over the columns that follow (core/data/schema.h, AddMissingIndexes).
# The overviews list one line per document: the document's key index carries the columns their conditions
# read (status, date), so the list's count and pages come from the index alone.
INDEXES = {
    'Angebotspositionen': [['Firma', 'Periode_an', 'Angebot_nr', 'Status', 'Angebotsdatum'], ['BenutzerSession']],
    'AngeboteVorlagen': [['VorlagenTitel']],
    ('Artikelpositionen', 'main'): [['Firma', 'Periode_ls', 'Lieferschein_nr', 'Lieferdatum'],
                                    ['Firma', 'Periode_re', 'Rechnung_nr', 'Status', 'Rechnungsdatum'],
                                    ['Firma', 'Periode_au', 'Auftrag_nr', 'Auftragsdatum'],
                                    ['Firma', 'Periode_au_merken', 'Auftrag_nr_merken'],
                                    ['Lieferdatum']],
    'ArtikelpositionenVorschau': [['Benutzersession']],
    # barcode and short-number lookups of the tills; the article grid: by name, by group and name, the
    # match-code search; the till's article and favourite buttons, one page of positions at a time
    # the order proposals: the articles of a supplier, as first or second supplier; the stock forms' article
    # grid by group and number; the price and stock lists by group and search term
    'Artikelstamm': [['EANCode'], ['PLU'], ['Name_AR', 'Artikel'], ['Artikelgruppe', 'Name_AR', 'Artikel'],
                     ['Suchbegriff:ci'], ['Artikelgruppe', 'ReihenfolgeInGruppe'], ['IstFavorit', 'Favoritenreihenfolge'],
                     ['Lieferant1'], ['Lieferant2'], ['Artikelgruppe', 'Artikel'],
                     ['Artikelgruppe', 'Suchbegriff', 'Artikel']],
    # the statistics of a firm's months over all articles (customers): rankings and total charts
    'Artikelstatistik': [['Firma', 'Jahr', 'Monat']],
    # the till's group buttons, one page of positions at a time
    'Artikelgruppen': [['IstKassaGruppe', 'Reihenfolge']],
    # the RKSV chain of a cash box: its newest receipt, its receipts in signing order; the rows of one day
    # closing, whose sums the closing reports and the DSFinV-K export read closing by closing. The export
    # reads its lines by closing date in the order they were stored: the date index ends with the key, so
    # PostgreSQL gives that order without sorting a year of wide rows (InnoDB and SQLite carry the key in
    # every index anyway).
    'Barverkaeufe': [['Firma', 'Periode_bv', 'Barverkauf_nr'], ['Erfassung'], ['Tagesabrechnung', 'ID_Barverkaufspositionen'],
                     ['Firma', 'KassenID', 'ID_Barverkaufspositionen'], ['Firma', 'Kassa', 'TagesabrechnungNummer']],
    'BarverkaeufeGastro': [['Firma', 'Periode_bv', 'Barverkauf_nr'], ['Erfassung'], ['Tagesabrechnung', 'ID_Barverkaufspositionen'],
                           ['DatumUhrzeitString'], ['Firma', 'KassenID', 'ID_Barverkaufspositionen'],
                           ['Firma', 'Kassa', 'TagesabrechnungNummer']],
    'BarverkaeufeShopVerschieben': [['Erfassung']],
    'BarverkaeufeGastroVerschieben': [['Erfassung']],
    # the quantities still on order of an article (order proposals)
    'Bestellungen': [['Firma', 'Periode_be', 'Bestell_nr'], ['Artikel', 'Status']],
    'BestellungenVorschau': [['BenutzerSession']],
    'DruckAuftraege': [['Datum']],
    # the rows of one session
    'Hilfstabelle': [['BenutzerSession']],
    # a line number exists once per table: two writers drawing the same MAX+1 cannot both insert
    'GastroPositionen': [['UNIQUE', 'Tischnummer', 'Position_X']],
    # the tickets of a round (which lines are on a ticket already) and the tickets still to print
    'GastroBonDrucke': [['Tischnummer', 'Runde', 'Bonart'], ['Status']],
    # a TSE transaction is noted once
    'GastroTseOffen': [['UNIQUE', 'ClientID', 'Transaktion']],
    # the notes of one TSE client, settled at its till's start
    'TseJournal': [['ClientID']],
    # an aborted receipt is recorded once per TSE transaction (two TSEs number alike, so the TSE's serial
    # belongs to the key); the export reads a till's by time
    'TseBelegabbrueche': [['UNIQUE', 'ClientID', 'Transaktion', 'TseSeriennummer'], ['Firma', 'ClientID', 'Erfassung']],
    # an order round is recorded once per TSE transaction, keyed as the aborted receipts; the export reads a
    # till's by time
    'TseBestellungen': [['UNIQUE', 'ClientID', 'Transaktion', 'TseSeriennummer'], ['Firma', 'ClientID', 'Erfassung']],
    # an online order is booked once, however often the hub sends it
    'OnlineBestellungen': [['UNIQUE', 'Anbindung', 'OrderID']],
    'KassenbuchGastro': [['Datum']],
    'KassenbuchShop': [['Datum']],
    'Kundenstatistik': [['Firma', 'Jahr', 'Monat']],
    # the customer grid of a firm by name and its match-code search (by number: the key)
    'Kundenstamm': [['Firma', 'Name_KU', 'Kunde'], ['Firma', 'Suchbegriff:ci']],
    'LagerChronologie': [['Artikel'], ['ZeitStempel']],
    # the stores of an article (the store grid, the shortfall marks of the article grid)
    'Lagerstamm': [['Artikel']],
    'MWST': [['Firma', 'GueltigAb']],
    'Protokoll': [['DatumZeit']],
    # one row of reservations per table and day: two dialogs saving the same day cannot both insert
    'Reservierungen': [['Tag'], ['UNIQUE', 'Tisch', 'Tag']],
    # a serial number exists once per article
    'Seriennummern': [['Artikel'], ['UNIQUE', 'Artikel', 'Seriennummer']],
    'Sonderkonditionen': [['Firma', 'Prioritaet']],
    'Stuecklisten': [['Artikel']],
}

# Value ranges a new database enforces (CHECK): the floor plan has nine rooms and nine type pictures, so
# a row outside them could never be shown. Older databases keep what they hold; the floor plan skips such
# rows itself.
CHECKS = {
    'GastroObjekte': ['Ort between 1 and 9'],
    'GastroObjektTypen': ['Bild between 1 and 9'],
}

# References a new database enforces: (column, referenced table, referenced column). A floor object's type
# must exist, or its tile has no picture.
FOREIGN_KEYS = {
    'GastroObjekte': [('ID_TypNr', 'GastroObjektTypen', 'ID_TypNr')],
}

# Types the index leaves open or states in ways the rules below cannot read.
TYPES = {
    # The till PIN is kept as a salted hash (text), never as the number typed.
    ('Angestellte', 'PIN'): 'Text(255)',
    ('Angestellte', 'Land'): 'Long',
    ('DruckAuftraege', 'ID'): 'Counter',  # numbered by the database; jobs run in ascending order
    ('GastroObjekte', 'StartZeitUnix'): 'BigInt',
    ('GastroObjekte', 'Transaktionsnummer'): 'BigInt',
    ('GastroObjekte', 'YPositionMobile'): 'Long',
    ('GastroObjekte', 'IstAktiv'): 'smallInt',
    ('Bilder', 'Bereich'): 'Text(50)',
    ('InventurDetails', 'Inventur'): 'Long',
    ('Firmenstamm', 'Land'): 'Long',
    ('Artikelpositionen', 'IstAbschlagsposition'): 'smallInt',
    ('Artikelpositionen', 'IstSchlussrechnung'): 'smallInt',
    ('ArtikelpositionenVorschau', 'Info'): 'Text(255)',
    # A document line's designation holds as much on every document as the stored lines' column: the entry
    # table, the offer lines and the remembered positions as wide as `Artikelpositionen` of the main database.
    ('Artikelpositionen', 'ArtikelName'): 'Text(255)',
    ('Angebotspositionen', 'ArtikelName'): 'Text(255)',
    ('ArtikelpositionMerken', 'ArtikelName'): 'Text(255)',
    # The RKSV turnover counter in cents: 32 bits end at 21 million euros of turnover.
    ('Barverkaeufe', 'Umsatzzaehler'): 'BigInt',
    ('BarverkaeufeGastro', 'Umsatzzaehler'): 'BigInt',
    ('BarverkaeufeShopVerschieben', 'Umsatzzaehler'): 'BigInt',
    ('BarverkaeufeGastroVerschieben', 'Umsatzzaehler'): 'BigInt',
}

# Defaults the index does not state. `Exportiert` is 0 on every new row (the distribution sets 1).
DEFAULTS = {
    ('Artikelstamm', 'Exportiert'): '0',
    ('Artikelgruppen', 'Exportiert'): '0',
}

# Defaults of new rows as the database upgrade fills them in; they apply where the index states none.
# Zero dates are left out: a missing date stays empty.
NEW_ROW_DEFAULTS = {'AngeboteVorlagen': {'AngebotsTitel': "''",
                      'Artikel': "''",
                      'Artikelname': "''",
                      'Baustein': "''",
                      'Einheit': "''",
                      'Einkaufspreis': '0',
                      'Formel': "''",
                      'FormelDrucken': '0',
                      'Gesamt': '0',
                      'ID_Artikelposition': '0',
                      'Menge': '0',
                      'Preis': '0',
                      'Rabatt': '0',
                      'Text': "''",
                      'VorlagenTitel': "''"},
 'Angebotspositionen': {'Aktionen': "''",
                        'Angebot_nr': '0',
                        'Angebotsdatum': 'TODAY',
                        'Artikel': "''",
                        'Baustein': "''",
                        'Benutzer': "''",
                        'BenutzerSession': "'NOSESSION'",
                        'Benutzerdatum': 'NOW',
                        'Einkaufspreis': '0',
                        'Erfassungzeit': 'NOW',
                        'Firma': '0',
                        'Formel': "''",
                        'FormelDrucken': '0',
                        'Hinweis': "''",
                        'ID_Artikelpositionen': '0',
                        'Identifikation': "''",
                        'Info': "''",
                        'Kunde': '0',
                        'Lieferadresse_EKU': "''",
                        'Menge': '0',
                        'Name_EKU': "''",
                        'NeueseiteIndikator': '0',
                        'Ort_EKU': "''",
                        'PLZ_EKU': "''",
                        'Periode_an': '0',
                        'Position_X': '0',
                        'Preis': '0',
                        'Rabatt': '0',
                        'Rechnungsempfaenger': '0',
                        'Status': '0',
                        'Strasse_Hnr_EKU': "''",
                        'TeilsummenIndikator': '0',
                        'Text': "''"},
 'Angestellte': {'BLZ': "''",
                 'Bankname': "''",
                 'BenutzerLogin': "''",
                 'Email': "''",
                 'IBAN': "''",
                 'KassaEingeschraenkt': '0',
                 'KassaEingeschraenktPlus': '0',
                 'KassaVollzugriff': '0',
                 'Kontoinhaber': "''",
                 'Kontonummer': "''",
                 'Land': '0',
                 'PIN': "''",
                 'SWIFT': "''",
                 'Sonstiges1': "''",
                 'Sonstiges2': "''",
                 'Sonstiges3': "''",
                 'Sonstiges4': "''",
                 'Sonstiges5': "''"},
 'Artikelpositionen': {'Aktionen': "''",
                       'Artikel': "''",
                       'Auftrag_nr': '0',
                       'Auftrag_nr_merken': '0',
                       'Auftragsdatum': '0',
                       'Barverkauf_nr': '0',
                       'Benutzer': "''",
                       'Benutzerdatum': 'NOW',
                       'Benutzersession': "''",
                       'BereitsGeliefert': '0',
                       'BereitsVerrechnet': '0',
                       'Einkaufspreis': '0',
                       'Erfassungzeit': 'NOW',
                       'Firma': '0',
                       'Hinweis': "''",
                       'ID_Artikelpositionen': '0',
                       'Identifikation': "''",
                       'Info': "''",
                       'Kunde': '0',
                       'LS_RE_TeilMenge': '0',
                       'Leistungszeitraum': "''",
                       'Lieferadresse_EKU': "''",
                       'Lieferdatum': 'TODAY',
                       'Lieferschein_nr': '0',
                       'Menge': '0',
                       'Name_EKU': "''",
                       'Ort_EKU': "''",
                       'PLZ_EKU': "''",
                       'Periode_au': '0',
                       'Periode_au_merken': '0',
                       'Periode_bv': '0',
                       'Periode_ls': '0',
                       'Periode_re': '0',
                       'Position_X': '0',
                       'Preis': '0',
                       'Rabatt': '0',
                       'Rechnung_nr': '0',
                       'Rechnungsbetrag': '0',
                       'Rechnungsdatum': '0',
                       'Rechnungsempfaenger': '0',
                       'Status': '0',
                       'Strasse_Hnr_EKU': "''",
                       'Text': "''",
                       'Valutadatum': '0'},
 'ArtikelpositionenVorschau': {'Aktionen': "''",
                               'Artikel': "''",
                               'Auftrag_nr': '0',
                               'Auftrag_nr_merken': '0',
                               'Auftragsdatum': '0',
                               'Barverkauf_nr': '0',
                               'Benutzer': "''",
                               'Benutzerdatum': 'NOW',
                               'Benutzersession': "''",
                               'BereitsGeliefert': '0',
                               'BereitsVerrechnet': '0',
                               'Einkaufspreis': '0',
                               'Erfassungzeit': 'NOW',
                               'Firma': '0',
                               'Hinweis': "''",
                               'ID_Artikelpositionen': '0',
                               'Identifikation': "''",
                               'Kunde': '0',
                               'LS_RE_TeilMenge': '0',
                               'Leistungszeitraum': "''",
                               'Lieferadresse_EKU': "''",
                               'Lieferdatum': 'TODAY',
                               'Lieferschein_nr': '0',
                               'Menge': '0',
                               'Name_EKU': "''",
                               'Ort_EKU': "''",
                               'PLZ_EKU': "''",
                               'Periode_au': '0',
                               'Periode_au_merken': '0',
                               'Periode_bv': '0',
                               'Periode_ls': '0',
                               'Periode_re': '0',
                               'Position_X': '0',
                               'Preis': '0',
                               'Rabatt': '0',
                               'Rechnung_nr': '0',
                               'Rechnungsbetrag': '0',
                               'Rechnungsdatum': '0',
                               'Rechnungsempfaenger': '0',
                               'Status': '0',
                               'Strasse_Hnr_EKU': "''",
                               'Text': "''",
                               'Valutadatum': '0'},
 'Artikelstamm': {'Aktiv': '1',
                  'Anlagedatum': 'NOW',
                  'AnzahlTickets': '0',
                  'Artikel': "''",
                  'Artikelgruppe': '0',
                  'Basismenge': '0',
                  'BasismengeEH': "''",
                  'BenutzerSession': "''",
                  'Beschreibung_AR_e': "''",
                  'Beschreibung_AR_f': "''",
                  'Beschreibung_AR_n': "''",
                  'Beschreibung_AR_s': "''",
                  'BestandSammelArtikel': "''",
                  'BestandSammelArtikel2': "''",
                  'BestandSammelArtikel3': "''",
                  'BestandSammelArtikel4': "''",
                  'BestandSammelArtikel5': "''",
                  'Betrag_Verminderung_1': '0',
                  'Betrag_Verminderung_2': '0',
                  'Betrag_Verminderung_3': '0',
                  'BildAufAngebot': '0',
                  'BildAufAuftrag': '0',
                  'BildAufBestellung': '0',
                  'BildAufKasse': '0',
                  'BildAufLieferschein': '0',
                  'BildAufRechnung': '0',
                  'Bildpfad': "''",
                  'ButtonFarbe': '12632256',
                  'Buttontext1': "''",
                  'Buttontext2': "''",
                  'EANCode': "''",
                  'Einheit': "''",
                  'Einkaufspreis': '0',
                  'ErloesKontoAusland': "'0'",
                  'ErloesKontoEU': "'0'",
                  'ErloesKontoInland': "'0'",
                  'Exportiert': '0',
                  'Favoritenreihenfolge': '-1',
                  'FremdartikelnummerLieferant1': "''",
                  'FremdartikelnummerLieferant2': "''",
                  'Gebraucht': '0',
                  'HandyButtontext1': "''",
                  'HandyButtontext2': "''",
                  'HatSeriennummern': '0',
                  'Hauptnummer': "''",
                  'ID_GS': '-1',
                  'IstBeilage': '0',
                  'IstFavorit': '0',
                  'IstGebaeckArtikel': '0',
                  'IstKassaArtikel': '1',
                  'IstKuechenArtikel': '0',
                  'IstSchankArtikel': '0',
                  'Lager1': '0',
                  'Lager10': '0',
                  'Lager11': '0',
                  'Lager12': '0',
                  'Lager13': '0',
                  'Lager14': '0',
                  'Lager15': '0',
                  'Lager16': '0',
                  'Lager17': '0',
                  'Lager18': '0',
                  'Lager19': '0',
                  'Lager2': '0',
                  'Lager20': '0',
                  'Lager21': '0',
                  'Lager22': '0',
                  'Lager23': '0',
                  'Lager24': '0',
                  'Lager25': '0',
                  'Lager26': '0',
                  'Lager27': '0',
                  'Lager28': '0',
                  'Lager29': '0',
                  'Lager3': '0',
                  'Lager30': '0',
                  'Lager4': '0',
                  'Lager5': '0',
                  'Lager6': '0',
                  'Lager7': '0',
                  'Lager8': '0',
                  'Lager9': '0',
                  'Lagerbestand': '0',
                  'Lagerfuehrung': '1',
                  'Lagerort': "''",
                  'Lieferant1': '0',
                  'Lieferant1Einkaufspreis': '0',
                  'Lieferant1Name': "''",
                  'Lieferant2': '0',
                  'Lieferant2Einkaufspreis': '0',
                  'Lieferant2Name': "''",
                  'MWST': '1',
                  'Markierung': '0',
                  'Menge_Verminderung_1': '0',
                  'Menge_Verminderung_2': '0',
                  'Menge_Verminderung_3': '0',
                  'Mindestbestand': '1.0',
                  'Name_AR_e': "''",
                  'Name_AR_f': "''",
                  'Name_AR_n': "''",
                  'Name_AR_s': "''",
                  'Nennfuellmenge': '0',
                  'NennfuellmengeEH': "''",
                  'NichtSteuerpflichtig': '0',
                  'OrderManFarbe': '0',
                  'PLU': '0',
                  'Pfandartikel': "''",
                  'Preis1': '0',
                  'Preis2': '0',
                  'Preis3': '0',
                  'Preis4': '0',
                  'Preis5': '0',
                  'Preis6': '0',
                  'PreisAenderbar': '1',
                  'Preiskalkulation': '0',
                  'Rabattfaehig': '1',
                  'ReihenfolgeInGruppe': '-1',
                  'SammelArtikelUmrechnung': '0',
                  'SammelArtikelUmrechnung2': '0',
                  'SammelArtikelUmrechnung3': '0',
                  'SammelArtikelUmrechnung4': '0',
                  'SammelArtikelUmrechnung5': '0',
                  'Seriennummer': "'0'",
                  'Skontofaehig': '1',
                  'Sonstiges1': "''",
                  'Sonstiges2': "''",
                  'Sonstiges3': "''",
                  'Sonstiges4': "''",
                  'Sonstiges5': "''",
                  'Subnummer': "''",
                  'Suchbegriff': "''",
                  'UmrechnungAEHinWEH': '1.0'},
 'Ausgaben': {'Ausgabenart': "''",
              'Betrag': '0',
              'Datum': 'TODAY',
              'Firma': '1',
              'ID': '0',
              'Konto': "''",
              'Zusatztextkurz': "''",
              'Zusatztextlang': "''"},
 'Barverkaeufe': {'Angestellte': "''",
                  'Artikel': "''",
                  'Barbetrag': '0',
                  'Barbetrag2': '0',
                  'Barverkauf_nr': '0',
                  'Benutzer': "''",
                  'Benutzerdatum': 'NOW',
                  'Einkaufspreis': '0',
                  'Erfassung': '0',
                  'Filiale': '0',
                  'Firma': '0',
                  'Hinweis': "''",
                  'ID_Barverkaufspositionen': '0',
                  'Kassa': '0',
                  'Kunde': '0',
                  'MWSTABetrag': '0',
                  'MWSTBBetrag': '0',
                  'MWSTCBetrag': '0',
                  'MWSTDBetrag': '0',
                  'Menge': '0',
                  'Periode_bv': '0',
                  'Position_X': '0',
                  'Preis': '0',
                  'Rabatt': '0',
                  'Status': '0',
                  'Tagesabrechnung': '0',
                  'Zahlungsart': '0',
                  'Zahlungsart2': '0'},
 'Bestellungen': {'Aktionen': "''",
                  'Artikel': "''",
                  'BE_TeilMenge': '0',
                  'Benutzer': "''",
                  'Benutzerdatum': 'NOW',
                  'Benutzersession': "''",
                  'BereitsGeliefert': '0',
                  'BestellStatus': "''",
                  'Bestell_nr': '0',
                  'Bestellbetrag': '0',
                  'Bestelldatum': 'TODAY',
                  'Erfassungzeit': 'NOW',
                  'Firma': '0',
                  'Hinweis': "''",
                  'ID_Bestellpositionen': '0',
                  'Identifikation': "''",
                  'Info': "''",
                  'Lieferadresse': "''",
                  'Lieferant': '0',
                  'Menge': '0',
                  'Name_ELI': "''",
                  'NeuerEinkaufspreis': '0',
                  'Ort_ELI': "''",
                  'PLZ_ELI': "''",
                  'Periode_be': '0',
                  'Position_X': '0',
                  'Preis': '0',
                  'Status': '0',
                  'Strasse_Hnr_ELI': "''",
                  'Text': "''",
                  'Versandart': "''",
                  'Zahlungsart': "''"},
 'Firmenstamm': {'Anschrift_FI': "''",
                 'BIC': "''",
                 'Bankinstitut': "''",
                 'Bankkontonummer': "''",
                 'Bankleitzahl': "''",
                 'Benutzer': "''",
                 'Benutzerdatum': 'TODAY',
                 'EMAIL1': "''",
                 'Fusstext1': "''",
                 'Fusstext1_e': "''",
                 'Fusstext1_f': "''",
                 'Fusstext1_n': "''",
                 'Fusstext1_s': "''",
                 'Fusstext2': "''",
                 'Fusstext2_e': "''",
                 'Fusstext2_f': "''",
                 'Fusstext2_n': "''",
                 'Fusstext2_s': "''",
                 'Fusstext3': "''",
                 'Fusstext3_e': "''",
                 'Fusstext3_f': "''",
                 'Fusstext3_n': "''",
                 'Fusstext3_s': "''",
                 'Fusstext4': "''",
                 'Fusstext4_e': "''",
                 'Fusstext4_f': "''",
                 'Fusstext4_n': "''",
                 'Fusstext4_s': "''",
                 'IBAN': "''",
                 'LogoPfad': "''",
                 'Name_FI': "''",
                 'Ort_FI': "''",
                 'PLZ_FI': "''",
                 'Strasse_FI': "''",
                 'Waehrungskuerzel': "''"},
 'Kundenstamm': {'Aktiv': '1',
                 'Anlagedatum': 'NOW',
                 'BenutzerSession': "''",
                 'Bildpfad': "''",
                 'Bruttobetraganzeigen': '0',
                 'EMail1': "''",
                 'EMail2': "''",
                 'Firma': '0',
                 'Homepage': "''",
                 'InnerGemLieferung': '0',
                 'Kunde': '0',
                 'Kundengruppe': '0',
                 'Land': '0',
                 'MWST': '1',
                 'Mahnung': '0',
                 'Markierung': '0',
                 'Nettotage': '0',
                 'Preisliste': '1',
                 'Rabatt': '0',
                 'Rechnungsempfaenger': '0',
                 'Skonto': '1',
                 'Skontoprozent': '0',
                 'Skontotage': '0',
                 'Sonstiges1': "''",
                 'Sonstiges2': "''",
                 'Sonstiges3': "''",
                 'Sonstiges4': "''",
                 'Sonstiges5': "''",
                 'Suchbegriff': "''",
                 'Uebersetzung': '0',
                 'Zahlschein': '0',
                 'Zusatzname_KU': "''"},
 'Laender': {'LandTyp': '0', 'RappenRundung': '0', 'Umrechnung': '1'},
 'Lieferanten': {'BLZ': "''",
                 'Bankname': "''",
                 'BenutzerSession': "''",
                 'EMailKontaktperson1': "''",
                 'EMailKontaktperson2': "''",
                 'EigeneKundennummer': "''",
                 'HandyKontaktperson1': "''",
                 'HandyKontaktperson2': "''",
                 'IBAN': "''",
                 'Kontaktperson1': "''",
                 'Kontaktperson2': "''",
                 'Kontoinhaber': "''",
                 'Kontonummer': "''",
                 'Land': '0',
                 'Lieferant': '0',
                 'MWST': '1',
                 'Markierung': '0',
                 'SWIFT': "''",
                 'Sonstiges1': "''",
                 'Sonstiges2': "''",
                 'Sonstiges3': "''",
                 'Sonstiges4': "''",
                 'Sonstiges5': "''",
                 'Suchbegriff': "''",
                 'TelefonKontaktperson1': "''",
                 'TelefonKontaktperson2': "''",
                 'UStIdNr': "''",
                 'Versandart': '-1',
                 'Zahlungsart': '-1',
                 'Zusatzname_LF': "''"},
 'MWST': {'Firma': '0', 'GueltigAb': 'TODAY', 'MWST_A': '0', 'MWST_B': '0', 'MWST_C': '0', 'MWST_D': '0'},
 'Sonderkonditionen': {'Artikel': "''",
                       'Artikelgruppe': '0',
                       'Benutzer': "''",
                       'Benutzerdatum': 'NOW',
                       'Firma': '0',
                       'Kunde': '0',
                       'Kundengruppe': '0',
                       'Preis': '0',
                       'Preisliste': '1',
                       'Prioritaet': '1',
                       'Rabatt': '0',
                       'VonDatum': 'TODAY'},
 'Versandarten': {'Bezeichnung': "''", 'Versandart': '0'},
 'Zahlungsarten': {'Bezeichnung': "''", 'Zahlungsart': '0'}}

# Tables the index knows only by name: they still need one column to exist in every dialect.
PLACEHOLDER = ('ID', 'Long', None)

# Archive tables: same columns in the same order as their live table (rows move with "select *").
ARCHIVES = {
    'BarverkaeufeShopVerschieben': 'Barverkaeufe',
    'BarverkaeufeGastroVerschieben': 'BarverkaeufeGastro',
    'KassenbuchShopVerschieben': 'KassenbuchShop',
    'KassenbuchGastroVerschieben': 'KassenbuchGastro',
}

# Tables of this program that the index does not list: name, database, columns (name, Access type, default).
# They follow the index's tables of their database.
ADDED_TABLES = [
    # The ten price calculation schemes of the article master (scheme 1..10, its name and the percentages of
    # the purchase price for the price levels 1..6), kept in the database so every workstation calculates
    # the same prices.
    ('Preiskalkulationen', 'main',
     [('Preiskalkulation', 'Long', None), ('Name_PK', 'Text(50)', "''")] +
     [(f'Prozent{n}', 'Double', '0') for n in range(1, 7)] +
     [('Benutzer', 'Text(50)', None), ('Benutzerdatum', 'Date/Time', None)]),
    # Every kitchen, bar and pastry ticket of a restaurant round, written in the transaction that closes the
    # round, with the lines it shows (Inhalt, JSON), so a ticket a dead printer did not take is printed
    # later as it was. Status -1: the round's TSE order is not finished yet; 0: to print; 2: printing
    # (Arbeitsplatz prints it); 1: printed (Gedruckt). Bonart 2 kitchen, 3 bar, 4 pastry.
    ('GastroBonDrucke', 'main',
     [('ID', 'Counter', None), ('Tischnummer', 'Long', None), ('Runde', 'Text(50)', None), ('Bonart', 'smallInt', None),
      ('Gruppe', 'Text(255)', None), ('Position_X', 'Long', '0'), ('Titel', 'Text(255)', None), ('Inhalt', 'Memo', None),
      ('Drucker', 'Text(255)', None), ('Papier', 'Text(255)', None), ('Zufuhr', 'Text(255)', None), ('Kopien', 'Long', '1'),
      ('Status', 'smallInt', '0'), ('Arbeitsplatz', 'Text(100)', None), ('Erstellt', 'Date/Time', None),
      ('Gedruckt', 'Date/Time', None), ('Fehler', 'Text(255)', None)]),
    # The steps the restaurant's automation clock completed, one row per firm, till, step and day ("yyyy-MM-dd"),
    # written in the transaction of the step: a restart, a second opening of the floor plan or a second
    # workstation with the same till never runs a day closing or a month receipt twice.
    ('GastroAutomatik', 'main',
     [('Firma', 'Long', None), ('Kassa', 'Long', None), ('Aufgabe', 'Text(30)', None), ('Tag', 'Text(10)', None),
      ('Erledigt', 'Date/Time', None), ('Arbeitsplatz', 'Text(100)', None)]),
    # The TSE transactions of the restaurant's order rounds that were started and are not finished yet,
    # written in a transaction of its own right after the start and deleted after the finish. What a till
    # killed in between leaves here is finished by the next start of the floor plan on that workstation.
    ('GastroTseOffen', 'main',
     [('ID', 'Counter', None), ('ClientID', 'Text(100)', None), ('Transaktion', 'BigInt', None),
      ('Prozesstyp', 'Text(100)', None), ('Prozessdaten', 'Memo', None), ('Arbeitsplatz', 'Text(100)', None),
      ('Tischnummer', 'Long', '0'), ('Gestartet', 'Date/Time', None)]),
    # What a till is about to ask of its TSE, noted on a connection of its own before the TSE transaction
    # starts and marked with the transaction's number once known: a till killed before its receipt was
    # stored leaves a note that its next start settles (finishes the transaction or records it as aborted).
    # The TSE's serial names the TSE that numbers it; an order round's note also carries its table and the
    # waiter, so the order its next start stores is the round's own.
    ('TseJournal', 'main',
     [('ID', 'Counter', None), ('ClientID', 'Text(100)', None), ('Firma', 'Long', '0'),
      ('Starttyp', 'Text(100)', None), ('Endtyp', 'Text(100)', None), ('Prozessdaten', 'Memo', None),
      ('Notiert', 'Date/Time', None), ('Transaktion', 'BigInt', '-1'), ('Startzeit', 'BigInt', '-1'),
      ('QRText', 'Memo', None), ('TseSeriennummer', 'Text(100)', None), ('Tischnummer', 'Long', '0'),
      ('BedienerID', 'Text(50)', None), ('Bediener', 'Text(50)', None)]),
    # The TSE transactions that ended without a receipt (a till killed or a save failed after the TSE
    # finished), one row each with the TSE's signed data, so the export declares them as aborted receipts.
    ('TseBelegabbrueche', 'main',
     [('ID', 'Counter', None), ('Firma', 'Long', '0'), ('ClientID', 'Text(100)', None),
      ('Transaktion', 'BigInt', None), ('Erfassung', 'Date/Time', None), ('JWSString', 'Memo', None),
      ('Hinweis', 'Text(255)', None), ('TseSeriennummer', 'Text(100)', None)]),
    # The restaurant's order rounds the TSE recorded ("Bestellung-V1"), one row per finished transaction with
    # what the TSE signed (the QR text's fields without the process data, which stand beside them), the table
    # and the waiter, so the export declares every order of the TSE's log as an order transaction.
    ('TseBestellungen', 'main',
     [('ID', 'Counter', None), ('Firma', 'Long', '0'), ('ClientID', 'Text(100)', None),
      ('Transaktion', 'BigInt', None), ('Erfassung', 'Date/Time', None), ('Tischnummer', 'Long', '0'),
      ('JWSString', 'Memo', None), ('Prozessdaten', 'Memo', None), ('BedienerID', 'Text(50)', None),
      ('Bediener', 'Text(50)', None), ('TseSeriennummer', 'Text(100)', None)]),
    # The online orders booked onto the tables, one row per order of the hub, written in the transaction of
    # its lines: an order the hub sends again is answered without booking it twice, and an order whose
    # booking died with the program has neither lines nor row.
    ('OnlineBestellungen', 'main',
     [('ID', 'Counter', None), ('Anbindung', 'Long', '0'), ('OrderID', 'Text(100)', None),
      ('Tischnummer', 'Long', '0'), ('Runde', 'Text(17)', None), ('Zeilen', 'Long', '0'),
      ('Gebucht', 'Date/Time', None), ('Arbeitsplatz', 'Text(100)', None)]),
    # The fiscal identity of each till but the first (whose copy is the shared settings row), one row per kind
    # of till ('S' retail, 'G' restaurant) and till number: a workstation that lost its settings store takes back
    # its own till's cash box id, TSE client id, certificate serials and ZDA id, never another till's. Written
    # in one statement on the key, so two workstations saving at once touch their own rows.
    ('Kassenidentitaeten', 'main',
     [('Kassenart', 'Text(1)', None), ('Kassa', 'Long', None), ('RKSV', 'smallInt', '0'), ('KassenID', 'Text(100)', None),
      ('KassenSichV', 'smallInt', '0'), ('TseClientID', 'Text(100)', None), ('ZertifikatSeriennummer', 'Text(100)', None),
      ('ZertifikatSeriennummerHex', 'Text(100)', None), ('ZdaID', 'Text(100)', None)]),
    # Which workstation each till number is, one row per kind of till ('S' retail, 'G' restaurant) and number:
    # the program folder's id of the workstation that holds it (the first to run the till under it, or the one
    # the owner let take it over), its machine name and since when; and the serial of the TSE the till's last
    # TSE start found, so no other till signs with that TSE. Claimed in one statement on the key.
    ('Kassenplaetze', 'main',
     [('Kassenart', 'Text(1)', None), ('Kassa', 'Long', None), ('Arbeitsplatz', 'Text(100)', None), ('Rechner', 'Text(100)', None),
      ('Seit', 'Date/Time', None), ('TseSeriennummer', 'Text(255)', None)]),
    # The wrong PINs typed at a workstation, one row per workstation and employee login (or the approval of
    # protected commands), kept in the database so a restart or a second instance of the program does not
    # free a wait: Fehler counts the wrong PINs in a row, no try before Frei. The phones' bridge counts in
    # rows of its own workstation through the server-side login check.
    ('PinFehlversuche', 'main',
     [('Arbeitsplatz', 'Text(100)', None), ('Wer', 'Text(100)', None), ('Fehler', 'Long', '0'),
      ('Frei', 'Date/Time', None)]),
    # One row per kind of save that workstations take in turn (the employees: a login belongs to one employee
    # only), read for update inside the save's transaction. The row is made by the first save that needs it,
    # so the lock exists whatever else the database holds.
    ('Schreibsperren', 'main', [('Sperre', 'Text(50)', None)]),
    # The secret part of the names of the locks the workstations draw their keys under on a server (Sperre
    # "Schluessel"), made by the first draw that finds none: every workstation of the database reads it, and the
    # SQL console's login may not, so no text of the console can name those locks and hold the tills.
    ('Sperrnamen', 'main', [('Sperre', 'Text(50)', None), ('Geheimnis', 'Text(64)', None)]),
]

# Columns of this program in tables the index lists: table, then (name, Access type, default) each, after the
# index's columns. The retail till 1 keeps its fiscal identity in the shared settings row as well as on the
# workstation (every other till in `Kassenidentitaeten`), and so does the restaurant till 1 its switches, cash box
# id and TSE client id, so a lost workstation store cannot silently start a new signature chain or TSE client. The
# data upkeep that completes the invoice sums of an older file marks there that it is done, so a start does
# not read every position again.
#
# Stored documents: a row made from an order names the order position it fulfils (the `ID_Artikelpositionen`
# of the order's row, 0 where none is known), so delivered and invoiced quantities are kept per position and
# two positions of one article are filled each on its own. An invoice keeps the VAT liability and the country
# of its recipient as they were when it was made, so printing it again never follows later master data.
#
# The scratch table `Hilfstabelle`: every row names the session that wrote it, so the free-EAN search and the
# stock list's macro export of one workstation never empty or read another's rows.
#
# Restaurant tables: a locked table names the workstation that holds the lock and since when, so the
# start-up of one workstation frees only its own locks, never a table another till or a phone has open.
#
# Employees: the waiter phones' bridge checks a PIN inside its SQL, so beside the PIN's slow hash each
# employee with a PIN keeps a salt and the SHA-256 (hex) of salt and PIN that the database server can compute.
#
# Print jobs of the mobile tills: the server that took a job names itself until the job is done, so after a
# crash it takes back only its own unfinished jobs; a failed job keeps its reason (Fertig 2) until it is run
# again.
#
# Till receipts: a day closing keeps in each of its rows the moment it counted the cash book up to
# (`KassenbuchBis`), so the cash movements of a closing are the rows between the previous closing's moment and
# its own, as its cash block counted them. Cash books: a deposit, withdrawal or counting difference the TSE
# recorded keeps the transaction's QR text (`JWSString`, as a receipt does), for the DSFinV-K export. A cash
# book row names the till that made it (`Kassa`, the receipt's till number), so each till's closing, Z report
# and export count the cash of its own drawer while the book stays the firm's; rows of older programs carry
# none and count for every till as they did.
# A retail receipt line keeps the keyed line's markers (`Info`), so a weighed line ("PW") is priced at cents on
# a reprint, a storno and in the archive as it was shown, stored and charged.
# A receipt line of either till keeps what it took from stock (`LagerMenge`: the quantity that left the
# article and its store row, negative for what came in), which is less than its quantity when negative stock
# is off and the stock held less; its storno gives back exactly that. Lines of older programs carry none.
# Beside it, what the line took from each collective article of its article (`SammelLagerMengen`: a line per
# collective article booked, its number and the figure, tab-separated; empty when none), cut against the
# collective article's own stock, which its storno gives back in the same way.
# A day closing keeps in each of its rows who closed it (`AbschlussBedienerID`, `AbschlussBediener`: the
# employee logged in at the till, else the program user), the operator of the closing's own rows of the
# DSFinV-K export (its carried-over cash, its aborted receipts).
ADDED_COLUMNS = {
    'Barverkaeufe': [('KassenbuchBis', 'Date/Time', None), ('Info', 'Text(50)', "''"), ('LagerMenge', 'Double', None),
                     ('AbschlussBedienerID', 'Text(50)', None), ('AbschlussBediener', 'Text(50)', None),
                     ('SammelLagerMengen', 'Text(255)', None)],
    'BarverkaeufeGastro': [('KassenbuchBis', 'Date/Time', None), ('LagerMenge', 'Double', None),
                           ('AbschlussBedienerID', 'Text(50)', None), ('AbschlussBediener', 'Text(50)', None),
                           ('SammelLagerMengen', 'Text(255)', None)],
    'KassenbuchShop': [('JWSString', 'Memo', None), ('Kassa', 'Long', None)],
    'KassenbuchGastro': [('JWSString', 'Memo', None), ('Kassa', 'Long', None)],
    'Angestellte': [('PinHandySalz', 'Text(32)', None), ('PinHandyHash', 'Text(64)', None), ('PinHandyVerfahren', 'Text(20)', None), ('PinHandyRunden', 'Long', None)],
    'GastroObjekte': [('GesperrtVon', 'Text(100)', None), ('GesperrtSeit', 'Date/Time', None)],
    'Hilfstabelle': [('BenutzerSession', 'Text(15)', None)],
    'Einstellungen': [('KassenSichVS', 'smallInt', None), ('TseClientIDS', 'Text(100)', None),
                      ('ZertifikatSeriennummerS', 'Text(100)', None), ('ZertifikatSeriennummerHexS', 'Text(100)', None),
                      ('ZdaIDS', 'Text(100)', None), ('RechnungssummenErgaenzt', 'smallInt', None),
                      ('ErsteEinstellungen', 'smallInt', None), ('KassenSichVG', 'smallInt', None),
                      ('TseClientIDG', 'Text(100)', None)],
    ('Artikelpositionen', 'main'): [('ID_Auftragsposition_merken', 'Long', '0'), ('Empfaenger_MWST', 'smallInt', None),
                                    ('Empfaenger_Land', 'Long', None)],
    'DruckAuftraege': [('Arbeitsplatz', 'Text(100)', None), ('Fehler', 'Text(255)', None)],
}

# --- parsing --------------------------------------------------------------------------------------

HEAD = re.compile(r'^## (\S+) \((main|local)\)')
TICK = re.compile(r'`([^`]+)`')
IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')


def expand_range(start, end):
    if end.startswith('_'):
        end = start[:start.rfind('_')] + end
    p = 0
    while p < min(len(start), len(end)) and start[p] == end[p]:
        p += 1
    while p > 0 and start[p - 1].isdigit():
        p -= 1
    s = 0
    while s < min(len(start), len(end)) - p and start[-1 - s] == end[-1 - s]:
        s += 1
    while s > 0 and start[len(start) - s].isdigit():
        s -= 1
    prefix, suffix = start[:p], start[len(start) - s:] if s else ''
    a, b = start[p:len(start) - s], end[p:len(end) - s]
    if a.isdigit() and b.isdigit():
        return [f'{prefix}{i}{suffix}' for i in range(int(a), int(b) + 1)]
    if len(a) == 1 and len(b) == 1 and a.isalpha():
        return [f'{prefix}{chr(c)}{suffix}' for c in range(ord(a), ord(b) + 1)]
    raise ValueError(f'range {start} .. {end}')


def parse(path):
    tables = []  # [name, part, [(col, typetext, notes)]]
    cur = None
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        m = HEAD.match(line)
        if m:
            cur = [m.group(1), m.group(2), [], []]
            tables.append(cur)
            continue
        if cur is None or not line.startswith('- `'):
            continue
        fields = line[2:].split(' | ')
        first = TICK.search(fields[0]).group(1)
        names = []
        rest = fields[1:]
        if ' .. ' in first:
            a, b = [x.strip() for x in first.split(' .. ')]
            names = expand_range(a, b)
        elif not IDENT.match(first):
            continue  # a remark in the name position, no column of its own
        elif rest and rest[0].lstrip().startswith('..'):
            end = TICK.search(rest[0]).group(1)
            names = expand_range(first, end)
            listed = [x for seg in rest[0].split(' / ') if seg.lstrip().startswith(',') for x in TICK.findall(seg)]
            if names[-1][-1].isalpha() and names[0][-1].isalpha() and listed and len(names) > len(listed) + 1:
                names = [first] + listed  # language suffixes, not a run of letters
            rest = rest[1:]
        elif rest and rest[0].lstrip().startswith(','):
            names = [first] + TICK.findall(rest[0].split(' / ')[0])
            rest = rest[1:]
        else:
            names = [first]
        typetext = rest[0] if rest else ''
        notes = ' | '.join(rest[1:])
        if typetext.lstrip().startswith('(also') or typetext.strip().startswith('/'):
            # the spelling variants took the type's place; the type follows
            typetext = notes.split(' · ')[0]
        for n in names:
            cur[2].append((n, typetext, typetext + ' | ' + notes))
        # columns named only in passing ("/ , `Preis`, `Einkaufspreis`"): added after the others when absent
        for seg in typetext.split(' / ')[1:]:
            if seg.lstrip().startswith(','):
                for x in re.findall(r'`([A-Za-z_][A-Za-z0-9_]*)`(?!\s*\.\.)', seg):
                    cur[3].append(x)
    return tables


def width(t):
    nums = []
    for pat in (r'\btext\s*\(?(\d+)', r'text, (?:up to )?(\d+)', r'up to (\d+) characters', r'at most (\d+)',
                r'source (\d+)', r'last (\d+) characters', r'(\d+) in the scratch', r'first (\d+) characters', r'\((\d+) per'):
        nums += [int(x) for x in re.findall(pat, t, re.I)]
    return max(nums) if nums else 0


def infer(table, col, typetext, alltext):
    t = typetext.lower()
    if 'calculated' in t or 'not stored' in t:
        return None
    if (table, col) in TYPES:
        return TYPES[(table, col)]
    if col.lower() == 'benutzer':
        return 'Text(50)'  # the user stamp keeps the first 50 characters
    if re.search(r'\bmemo\b|rich text|\brtf\b|formatted text', t):
        return 'Memo'
    if re.search(r'\bdate\b|date-time|date and time', t):
        return 'Date/Time'
    if re.search(r'float|double|numeric|percent|\brate\b', t):
        return 'Double'
    if re.search(r'\blong\b', t):
        return 'Long'
    has_int = re.search(r'(?<!small )integer|whole number|\bint\b|32-bit', t)
    has_small = re.search(r'small integer|smallint|\bbyte\b', t)
    if has_int:
        return 'Long'
    if has_small:
        return 'smallInt'
    if re.search(r'\btext\b', t):
        w = width(t)
        return f'Text({w if w else 255})'
    if re.search(r'\bnumber\b', t) and not re.search(r'whole number', t):
        return 'Double'
    if re.search(r'flag|0/1|1/0|colour', t):
        return 'Long'
    # the index leaves the type open: go by the column's name
    n = col.lower()
    if n in ('benutzer', 'benutzersession'):
        return 'Text(50)'
    if n.endswith('datum') or n.startswith('zeitstempel') and 'string' not in n:
        return 'Date/Time'
    if re.match(r'(menge|preis|betrag|gesamt|einkaufspreis|rabatt|mwst_)', n):
        return 'Double'
    if re.match(r'(sonstiges|fusstext|eancode|text\d|buttontext|einheit|name)', n):
        return 'Text(255)'
    if re.match(r'(firma|periode|status|kunde|id|position_x|jahr|monat|land|tisch|ort$|xposition|yposition)', n):
        return 'Long'
    return '?'


def default_of(acc, alltext, col):
    a = alltext.replace('−', '-')
    m = re.search(r'default (?:is )?(-?\d+(?:\.\d+)?|empty|now|today|silver|"[^"]*"|\'[^\']*\')', a, re.I)
    if not m:
        if re.search(r'empty default|\(default 0\)', a):
            return "''" if acc.startswith('Text') or acc == 'Memo' else '0'
        return None
    v = m.group(1)
    if acc == 'Date/Time':
        return {'now': 'NOW', 'today': 'TODAY'}.get(v.lower())
    if v.lower() == 'empty':
        return "''" if acc.startswith('Text') or acc == 'Memo' else None
    if v.lower() == 'silver':
        return '12632256'
    if v.startswith('"') or v.startswith("'"):
        return "'" + v[1:-1] + "'" if acc.startswith('Text') or acc == 'Memo' else None
    if v.lower() in ('now', 'today'):
        return None
    if acc.startswith('Text') or acc == 'Memo':
        return "''" if v == '0' else "'" + v + "'"
    return v


def read_index(path):
    """What the index says of each table: [name, part, [(col, acc, dflt)], [columns named in passing]], with
    the types and defaults read by the rules above (hand-made types included)."""
    out = []
    for name, part, cols, extra in parse(path):
        seen = {}
        result = []
        for col, typetext, alltext in cols:
            acc = infer(name, col, typetext, alltext)
            if acc is None:
                continue
            key = col.lower()
            if key in seen:
                continue  # a later line repeating the column (ranges restated, other spelling)
            seen[key] = True
            result.append((col, acc, default_of(acc, alltext, col)))
        passing = []
        for col in extra:
            if col.lower() in seen:
                continue
            seen[col.lower()] = True
            passing.append(col)
        out.append([name, part, result, passing])
    return out


def write_tables(tables, out):
    """The project's table index: one block a table, one tab-separated line a column (name, type, default
    as the index states it or '-'), columns named only in passing after a '+'."""
    out.write('# The tables and columns of the main and the local database, as tools/schema/gen_schema_tables.py\n')
    out.write('# reads them from the table index. Generated: refresh with --index <index>, do not edit by hand.\n')
    for name, part, cols, passing in tables:
        out.write(f'= {name}\t{part}\n')
        for col, acc, dflt in cols:
            out.write(f'{col}\t{acc}\t{"-" if dflt is None else dflt}\n')
        for col in passing:
            out.write(f'+ {col}\n')


def read_tables(path):
    tables = []
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        if line.startswith('= '):
            name, part = line[2:].split('\t')
            tables.append([name, part, [], []])
        elif line.startswith('+ '):
            tables[-1][3].append(line[2:])
        else:
            col, acc, dflt = line.split('\t')
            tables[-1][2].append((col, acc, None if dflt == '-' else dflt))
    return tables


def build(tables):
    out = []
    for name, part, cols, extra in tables:
        seen = {}
        result = []
        for col, acc, dflt in cols:
            seen[col.lower()] = True
            dflt = DEFAULTS.get((name, col), dflt)
            if dflt is None and part == 'main':
                dflt = NEW_ROW_DEFAULTS.get(name, {}).get(col)
                if acc == 'Date/Time' and dflt not in ('NOW', 'TODAY'):
                    dflt = None
                if dflt == "''" and not (acc.startswith('Text') or acc == 'Memo'):
                    dflt = None
            result.append([col, acc, dflt, ''])
        for col in extra:
            seen[col.lower()] = True
            acc = TYPES.get((name, col)) or infer(name, col, '', '')
            result.append([col, acc, None, '(named in passing)'])
        for col, acc, dflt in keyfor(ADDED_COLUMNS, name, part):
            if col.lower() not in seen:
                seen[col.lower()] = True
                result.append([col, acc, dflt, '(added by the program)'])
        if not result:
            result.append(list(PLACEHOLDER) + ['(no known column)'])
        out.append([name, part, result])
    for name, part, cols in ADDED_TABLES:
        out.append([name, part, [[c, acc, dflt, '(added by the program)'] for c, acc, dflt in cols]])
    byname = {t[0]: t for t in out if t[1] == 'main'}
    for arch, live in ARCHIVES.items():
        byname[arch][2] = [list(c) for c in byname[live][2]]
    return out


def keyfor(d, name, part):
    return d.get((name, part), d.get(name, []))


def cstr(s):
    return 'nullptr' if s is None else '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def emit(tables):
    w = sys.stdout.write
    w('// Generated by tools/schema/gen_schema_tables.py from the table and column index. Do not edit by\n')
    w('// hand: change the generator or its decisions and run it again.\n\n')
    w('#include "core/data/schema_tables.h"\n\nnamespace schema_daten {\n\n')
    for name, part, cols in tables:
        ident = f'{name}_{part}'
        if cols:
            w(f'static const TSpaltenDef k{ident}[] = {{\n')
            for col, acc, dflt, _ in cols:
                w(f'    {{{cstr(col)}, {cstr(acc)}, {cstr(dflt)}}},\n')
            w('};\n')
        keys = keyfor(KEYS, name, part)
        w(f'static const char* const kKey_{ident}[] = {{{", ".join(cstr(k) for k in keys + [None])}}};\n')
        idx = keyfor(INDEXES, name, part)
        w(f'static const char* const kIdx_{ident}[] = {{{", ".join(cstr(",".join(i)) for i in idx) + (", " if idx else "")}nullptr}};\n')
        chk = keyfor(CHECKS, name, part) if part == 'main' else []
        fks = [' '.join(f) for f in (keyfor(FOREIGN_KEYS, name, part) if part == 'main' else [])]
        if chk or fks:
            w(f'static const char* const kChk_{ident}[] = {{{", ".join(cstr(c) for c in chk + [None])}}};\n')
            w(f'static const char* const kFk_{ident}[] = {{{", ".join(cstr(c) for c in fks + [None])}}};\n')
        w('\n')
    w('const TTabellenDef kTabellen[] = {\n')
    for name, part, cols in tables:
        ident = f'{name}_{part}'
        teil = 'TDatenbankTeil::Haupt' if part == 'main' else 'TDatenbankTeil::Lokal'
        arr = f'k{ident}' if cols else 'nullptr'
        regeln = (keyfor(CHECKS, name, part) or keyfor(FOREIGN_KEYS, name, part)) and part == 'main'
        extra = f', kChk_{ident}, kFk_{ident}' if regeln else ', nullptr, nullptr'
        w(f'    {{{cstr(name)}, {teil}, {arr}, {len(cols)}, kKey_{ident}, kIdx_{ident}{extra}}},\n')
    w('};\n\nconst int kTabellenAnzahl = sizeof(kTabellen) / sizeof(kTabellen[0]);\n\n} // namespace schema_daten\n')


PROJECT_TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tabellenindex.txt')
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def shared_index():
    shared = os.environ.get('RV_SHARED_DIR') or os.path.join(os.path.dirname(ROOT), 'shared')
    return os.path.join(shared, 'schema-index.md')


def check_index():
    """Exit 0 when the project's table index is what the shared index beside the project gives, 1 when not,
    77 (skipped) when the shared index is missing."""
    import io
    index = shared_index()
    if not os.path.isfile(index):
        print(f'{index} is missing: the comparison of the table index is skipped')
        sys.exit(77)
    fresh = io.StringIO()
    write_tables(read_index(index), fresh)
    committed = open(PROJECT_TABLES, encoding='utf-8').read()
    if fresh.getvalue() != committed:
        import difflib
        diff = difflib.unified_diff(committed.splitlines(), fresh.getvalue().splitlines(),
                                    'tools/schema/tabellenindex.txt', index, lineterm='', n=0)
        print('\n'.join(list(diff)[:40]))
        print('tools/schema/tabellenindex.txt differs from the shared index: refresh it with --index and regenerate')
        sys.exit(1)
    print('tools/schema/tabellenindex.txt is what the shared index gives')


def check():
    """Exit 0 when the committed tables file is what the generator writes from the project's table index,
    1 when not."""
    import io
    out = io.StringIO()
    saved = sys.stdout
    sys.stdout = out
    try:
        emit(build(read_tables(PROJECT_TABLES)))
    finally:
        sys.stdout = saved
    committed = open(os.path.join(ROOT, 'src', 'core', 'data', 'schema_tables.cpp'), encoding='utf-8').read()
    if out.getvalue() != committed:
        import difflib
        diff = difflib.unified_diff(committed.splitlines(), out.getvalue().splitlines(), 'committed', 'generated',
                                    lineterm='', n=1)
        print('\n'.join(list(diff)[:40]))
        print('src/core/data/schema_tables.cpp differs from what the generator writes')
        sys.exit(1)
    print('src/core/data/schema_tables.cpp is current')


if __name__ == '__main__':
    arg = sys.argv[1] if len(sys.argv) > 1 else ''
    if arg == '--check':
        check()
    elif arg == '--check-index':
        check_index()
    elif arg == '--index':
        with open(PROJECT_TABLES, 'w', encoding='utf-8') as f:
            write_tables(read_index(sys.argv[2] if len(sys.argv) > 2 else shared_index()), f)
    elif arg == '--review':
        for name, part, cols in build(read_tables(PROJECT_TABLES)):
            print(f'## {name} ({part}) keys={keyfor(KEYS, name, part)}')
            for col, acc, dflt, note in cols:
                print(f'  {col:32} {acc:10} {str(dflt):12} {note}')
    else:
        emit(build(read_tables(PROJECT_TABLES)))
