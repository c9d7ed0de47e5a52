#include "core/ui/feldlaenge.h"

#include "core/prompts.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

class TFeldlaenge : public QValidator {
public:
    TFeldlaenge(QLineEdit* feld, int laenge, const QString& name) : QValidator(feld), m_feld(feld), m_laenge(laenge), m_name(name) {
        m_vorher = feld->text();
        QObject::connect(feld, &QLineEdit::textChanged, this, [this](const QString& t) { m_vorher = t; });
    }

    State validate(QString& text, int& pos) const override {
        // As long as the field holds, set by the program (the field not edited since), or made shorter.
        if (text.size() <= m_laenge || !m_feld->isModified() || text.size() <= m_vorher.size())
            return Acceptable;
        const qsizetype zuviel = text.size() - m_laenge;
        // One key too many is refused as a full field refuses it.
        if (text.size() - m_vorher.size() <= 1 || pos < zuviel)
            return Invalid;
        // The end of what came in does not fit: it is left out, the rest of the field stays as it was.
        text.remove(pos - zuviel, zuviel);
        pos -= int(zuviel);
        QPointer<QLineEdit> feld = m_feld;
        const QString meldung = FeldZuKurzMeldung(m_name, m_laenge, int(zuviel));
        // Told once the field has taken the text, not while it is still inserting.
        QTimer::singleShot(0, feld, [meldung] { ShowMessage(meldung); });
        return Acceptable;
    }

private:
    QLineEdit* m_feld;
    int m_laenge;
    QString m_name;
    QString m_vorher;  // the text before the change being checked
};

}  // namespace

void BegrenzeFeld(QLineEdit* feld, int laenge, const QString& name) {
    // The check does the limiting: a maximum length would cut a pasted text before anyone can say so.
    feld->setMaxLength(32767);
    feld->setValidator(new TFeldlaenge(feld, laenge, name));
}

QString FeldZuKurzMeldung(const QString& name, int laenge, int weggelassen) {
    return QStringLiteral("Der eingefügte Text ist zu lang für das Feld „%1“ (höchstens %2 Zeichen): ").arg(name).arg(laenge) +
           (weggelassen == 1 ? QStringLiteral("das letzte Zeichen wurde nicht übernommen.")
                             : QStringLiteral("die letzten %1 Zeichen wurden nicht übernommen.").arg(weggelassen));
}
