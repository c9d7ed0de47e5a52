#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class TDataSet;

// Entry controls bound to the fields of a data set's current row, as data-aware controls are: Lesen()
// shows the row, and a user's change puts a browsing row into edit state and writes the field, so the data
// set's handlers (before post, audit, rights) see every change whichever control made it. Changes the
// program makes to the controls while reading are not written back.
class TFeldBindung : public QObject {
    Q_OBJECT
public:
    explicit TFeldBindung(TDataSet* ds, QObject* parent = nullptr);

    void Text(QLineEdit* edit, const QString& field);
    // A float in the locale's form as typed (no padded places: a field showing "0,00" would turn a typed 5
    // into 0,005); text that is no number is not taken and the field shows the stored value again when left.
    // An empty field stores 0.
    void Zahl(QLineEdit* edit, const QString& field);
    // An amount of money (a price, a purchase price): shown with its cents ("3,90", more places only where the
    // value has them) while the field is not being typed in; on entering the field it shows the value as Zahl
    // does, so what is typed is never padded.
    void Betrag(QLineEdit* edit, const QString& field);
    void Ganzzahl(QLineEdit* edit, const QString& field);
    // A flag stored as the given values (0/1, or "1"/"0" in a text column).
    void Flag(QCheckBox* box, const QString& field, const QVariant& an = 1, const QVariant& aus = 0);
    void Memo(QPlainTextEdit* edit, const QString& field);
    // Formatted text, stored as HTML (the report engine prints rich text from HTML); plain stored text is shown
    // as it is.
    void RichText(QTextEdit* edit, const QString& field);
    // A list whose items carry the stored values as item data.
    void Auswahl(QComboBox* box, const QString& field);
    // An editable list whose text is the stored value.
    void FreierText(QComboBox* box, const QString& field);
    // A date-time shown "dd.MM.yyyy hh:mm", never written.
    void DatumZeit(QLineEdit* edit, const QString& field);
    // A date typed "dd.MM.yyyy" (day and month may have one digit), stored as that day at midnight; an empty
    // field stores null. Text that is no date is not taken and the field shows the stored date when left.
    void Datum(QLineEdit* edit, const QString& field);

    // Binds an already bound control to another field (the description editor follows the language).
    void Umbinden(QWidget* w, const QString& field);

    // Shows the current row in every control; empties them when the data set is closed or empty.
    void Lesen();
    // The control bound to a field (first one), or nullptr.
    QWidget* Control(const QString& field) const;
    bool Liest() const { return m_liest; }

    // Runs after a user's change was written into the row.
    std::function<void(const QString& field)> Geaendert;
    // Typing into a control of an empty data set starts a new row with what was typed, as an edit of an
    // empty table does; otherwise the key is not taken (the control shows the empty row again).
    bool NeueZeileWennLeer = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum TArt { Textfeld, Zahlfeld, Betragfeld, Ganzzahlfeld, Flagfeld, Memofeld, Richfeld, Auswahlfeld, Freifeld, Datumfeld, Tagfeld };
    struct TEintrag {
        QPointer<QWidget> widget;
        QString field;
        TArt art;
        QVariant an, aus;
    };
    void Add(QWidget* w, const QString& field, TArt art, const QVariant& an = {}, const QVariant& aus = {});
    void ZahlFeld(QLineEdit* edit, const QString& field, TArt art, QVariant (*lies)(const QString& text, bool& ok));
    void LeseEintrag(const TEintrag& e);
    // Puts a browsing row into edit state; false when there is no row to edit or the edit was refused.
    bool BeginEdit();
    void Schreibe(const TEintrag& e, const QVariant& value);
    const TEintrag* Eintrag(QWidget* w) const;

    TDataSet* m_ds = nullptr;
    QList<TEintrag> m_eintraege;
    bool m_liest = false;
    bool m_schreibt = false;
};

// "1" or "0" for a flag value, as text columns keep flags.
QVariant FlagText(bool on);
